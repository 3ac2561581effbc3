# The first screen played as a person plays it: a real window on a virtual X display at several
# window and display sizes, real mouse clicks where each button is drawn, a resize, full screen.
# Skipped (with the reason) where Xvfb or xdotool is missing; scripts/install-deps installs both.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME window_clicks_open_what_is_drawn
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/window_clicks.py
            $<TARGET_FILE:roadwise> --shots ${CMAKE_CURRENT_BINARY_DIR}/window_shots)
  set_tests_properties(window_clicks_open_what_is_drawn PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0"
    SKIP_RETURN_CODE 77
    LABELS system
    TIMEOUT 600
    # Real mouse events through a window system: on a machine loaded by the rest of the suite a
    # click can be lost before the window maps. A fault of the game fails both tries.
    REPEAT UNTIL_PASS:2)
else()
  message(STATUS "window_clicks_open_what_is_drawn skipped: no Python 3 interpreter")
endif()

# A GL driver that cannot be loaded fails its context through an X error, which Xlib's own
# handler answers by ending the process: the game must say why in one line and exit 3. The
# display itself keeps its driver, so that the X server offers GLX and the client's load fails.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME gl_driver_failing_through_an_x_error_is_one_line_and_exit_3
    COMMAND ${XVFB_RUN} -a -s "-screen 0 800x600x24"
            env LIBGL_DRIVERS_PATH=/nonexistent ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise> "-DARGS=--frames 3 --width 320 --height 200"
            -DEXPECT_EXIT=3 "-DEXPECT_ERROR=^roadwise: no usable OpenGL .*X error"
            -DEXPECT_ONE_LINE=TRUE -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/app_tests.cmake)
  set_tests_properties(gl_driver_failing_through_an_x_error_is_one_line_and_exit_3 PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0;LIBGL_DEBUG=unset:;EGL_LOG_LEVEL=unset:"
    LABELS system
    TIMEOUT 150)
endif()
