# Runs played in a real window, kept, and played again by --replay to the same fault at the
# same distance: the second with other keys bound and slower traffic.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME window_runs_kept_play_again_as_played
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/window_kept_run.py
            $<TARGET_FILE:roadwise>
            ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/replays/bind_ijkl_slower_traffic.json)
  set_tests_properties(window_runs_kept_play_again_as_played PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0"
    SKIP_RETURN_CODE 77
    LABELS system
    TIMEOUT 400)
endif()
