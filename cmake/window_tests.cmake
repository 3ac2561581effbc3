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
    TIMEOUT 600)
else()
  message(STATUS "window_clicks_open_what_is_drawn skipped: no Python 3 interpreter")
endif()
