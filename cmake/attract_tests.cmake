# The starting screen as a player sees it at start-up: after five seconds the drive behind the
# menu must show through it, the road and the cars on it between the buttons.
set(ATTRACT_SCREENSHOT ${CMAKE_CURRENT_BINARY_DIR}/attract_main_menu.png)

add_test(NAME attract_screenshot
  COMMAND roadwise --screen MainMenu --frames 300 --seed 2 --width 1280 --height 720
                   --screenshot ${ATTRACT_SCREENSHOT})
set_tests_properties(attract_screenshot PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=2"
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0"
  FIXTURES_SETUP attract_screenshot_png
  LABELS system
  TIMEOUT 120)

add_test(NAME attract_screenshot_check
  COMMAND roadwise_tests --gtest_filter=AttractScreenshot.*)
set_tests_properties(attract_screenshot_check PROPERTIES
  ENVIRONMENT "ROADWISE_ATTRACT_SCREENSHOT=${ATTRACT_SCREENSHOT}"
  FIXTURES_REQUIRED attract_screenshot_png
  LABELS system)
