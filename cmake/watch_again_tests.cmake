# A run without steering meets its fault; Watch again, pressed on its summary, plays its last
# seconds again up to the fault, whose picture must show the player's car, marked, under the
# banner with the rule.
set(WATCH_AGAIN_SCREENSHOT ${CMAKE_CURRENT_BINARY_DIR}/watch_again_fault.png)

add_test(NAME watch_again_screenshot
  COMMAND roadwise --replay ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/replays/crash_then_watch_again.json
                   --frames 3450 --width 1280 --height 720 --screenshot ${WATCH_AGAIN_SCREENSHOT})
set_tests_properties(watch_again_screenshot PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=2"
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0"
  FIXTURES_SETUP watch_again_screenshot_png
  LABELS system
  TIMEOUT 300)

add_test(NAME watch_again_screenshot_check
  COMMAND roadwise_tests --gtest_filter=WatchAgainScreenshot.*)
set_tests_properties(watch_again_screenshot_check PROPERTIES
  ENVIRONMENT "ROADWISE_WATCH_AGAIN_SCREENSHOT=${WATCH_AGAIN_SCREENSHOT}"
  FIXTURES_REQUIRED watch_again_screenshot_png
  LABELS system)

# How exactly Watch again plays runs again over many seeds, in every landscape and for every
# fault the reckless driver seeks: a measure to run by hand, not a test.
#   build/normal/roadwise_watch_again_sweep --seeds 3 --verbose
add_executable(roadwise_watch_again_sweep bench/tools/watch_again_sweep.cpp)
target_link_libraries(roadwise_watch_again_sweep PRIVATE app)
