# Every screen of the game in each language, as the desktop and as the phone shows it, drawn
# offscreen as a player sees it: the run must succeed (it fails when a label's text does not fit
# its box) and the picture must hold a real interface. The desktop pictures are then looked at
# for a band across the menus' backdrop. An unknown screen name is refused with the list of
# valid ones.
#
# Included by the root CMakeLists.txt to add the tests; run as a script (cmake -P) by them.
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE "${SCREENSHOT}")
  execute_process(
    COMMAND "${ROADWISE}" --screen "${SCREEN}" --lang "${LANGUAGE}" --screenshot "${SCREENSHOT}"
            --width 1280 --height 720 ${EXTRA}
    RESULT_VARIABLE result OUTPUT_VARIABLE output)
  message("${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "roadwise --screen ${SCREEN} --lang ${LANGUAGE} ${EXTRA} exited with ${result}")
  endif()
  if(NOT output MATCHES "overflowing_labels: 0\n")
    message(FATAL_ERROR "a label of ${SCREEN} overflows its box")
  endif()
  file(SIZE "${SCREENSHOT}" bytes)
  if(bytes LESS 20000)
    message(FATAL_ERROR "${SCREENSHOT} is only ${bytes} bytes: the screen is missing")
  endif()
  return()
endif()

set(ROADWISE_SCREENS AchievementMenu CarMenu InfoMenu InGameUI MainMenu SettingsMenu TutorialMenu
    PauseMenu SummaryMenu ConfirmExitMenu ReadyMenu EducationalPanelMenu ControlsMenu
    AccessibilityMenu)
set(ROADWISE_SCREEN_PICTURES)
foreach(screen ${ROADWISE_SCREENS})
  foreach(language en pl)
    foreach(form desktop touch)
      if(form STREQUAL "desktop")
        set(name screen_${screen}_${language})
        set(extra "")
        list(APPEND ROADWISE_SCREEN_PICTURES ${name})
      else()
        set(name screen_${screen}_${language}_touch)
        set(extra "--touch-ui")
      endif()
      add_test(NAME ${name}
               COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise> -DSCREEN=${screen}
                       -DLANGUAGE=${language} -DEXTRA=${extra}
                       -DSCREENSHOT=${CMAKE_CURRENT_BINARY_DIR}/${name}.png
                       -P ${CMAKE_CURRENT_LIST_FILE})
      set_tests_properties(${name} PROPERTIES
        LABELS system
        TIMEOUT 120
        ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ASAN_OPTIONS=detect_leaks=0")
      if(form STREQUAL "desktop")
        set_tests_properties(${name} PROPERTIES FIXTURES_SETUP screen_pictures)
      endif()
    endforeach()
  endforeach()
endforeach()

add_test(NAME screen_pictures_check
  COMMAND roadwise_tests --gtest_filter=ScreenPictures.*)
set_tests_properties(screen_pictures_check PROPERTIES
  ENVIRONMENT "ROADWISE_SCREENS_DIR=${CMAKE_CURRENT_BINARY_DIR}"
  FIXTURES_REQUIRED screen_pictures
  LABELS system)

add_test(NAME screen_unknown_name COMMAND roadwise --screen Garage)
set_tests_properties(screen_unknown_name PROPERTIES
  LABELS system
  TIMEOUT 60
  PASS_REGULAR_EXPRESSION "no screen named \"Garage\".*MainMenu.*EducationalPanelMenu")
