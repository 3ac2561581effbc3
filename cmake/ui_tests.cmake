# The UI gallery's screenshot in each language, drawn offscreen: the run must succeed and the
# picture must hold a real interface (the gallery itself refuses a blank frame; a screen of
# widgets and text compresses to far more than a flat picture does).
#
# Included by the root CMakeLists.txt to add the tests; run as a script (cmake -P) by them.
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE "${SCREENSHOT}")
  execute_process(
    COMMAND "${ROADWISE}" --ui-gallery --lang "${LANGUAGE}" --screenshot "${SCREENSHOT}"
            --frames 5 --width 1280 --height 720
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "roadwise --ui-gallery --lang ${LANGUAGE} exited with ${result}")
  endif()
  if(NOT EXISTS "${SCREENSHOT}")
    message(FATAL_ERROR "no screenshot was written to ${SCREENSHOT}")
  endif()
  file(SIZE "${SCREENSHOT}" bytes)
  if(bytes LESS 40000)
    message(FATAL_ERROR "${SCREENSHOT} is only ${bytes} bytes: the interface is missing")
  endif()
  return()
endif()

foreach(language en pl)
  add_test(NAME ui_gallery_screenshot_${language}
           COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise> -DLANGUAGE=${language}
                   -DSCREENSHOT=${CMAKE_CURRENT_BINARY_DIR}/ui_gallery_${language}.png
                   -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(ui_gallery_screenshot_${language} PROPERTIES
    LABELS system
    TIMEOUT 120
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ASAN_OPTIONS=detect_leaks=0")
endforeach()
