# The renderer seen as a player sees it: the road preview rendered with no display at all
# (SDL's offscreen driver, Mesa's software renderer), then the picture checked.
set(RENDER_SCREENSHOT ${CMAKE_CURRENT_BINARY_DIR}/render_screenshot.png)

add_test(NAME render_screenshot
  COMMAND roadwise --screenshot ${RENDER_SCREENSHOT} --frames 90 --preview Forest --seed 1
                   --width 960 --height 540)
# The GL driver's own allocations are reported as leaks at exit; they are not ours. Leak
# detection goes off for this test only, on top of whatever else the suite asks of the sanitizers.
set_tests_properties(render_screenshot PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=2"
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0"
  FIXTURES_SETUP render_screenshot_png
  LABELS system
  TIMEOUT 120)

add_test(NAME render_screenshot_check
  COMMAND roadwise_tests --gtest_filter=ScreenshotCheck.*)
set_tests_properties(render_screenshot_check PROPERTIES
  ENVIRONMENT "ROADWISE_SCREENSHOT=${RENDER_SCREENSHOT}"
  FIXTURES_REQUIRED render_screenshot_png
  LABELS system)

# The scene is left unshaded behind opaque UI, and the picture is the same to the pixel: a real
# context on the offscreen driver, in the test binary itself.
add_test(NAME gl_renderer_hides_the_scene_only_behind_opaque_ui
  COMMAND roadwise_tests --gtest_filter=GlRendererUi.*)
set_tests_properties(gl_renderer_hides_the_scene_only_behind_opaque_ui PROPERTIES
  ENVIRONMENT "ROADWISE_REAL_GL=1;SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=2"
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0"
  PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test"
  LABELS system
  TIMEOUT 120)
