# Every screen in each language drawn offscreen twice, with and without its texts, and the
# labels' boxes printed: the contrast check then measures each label's text against what is
# drawn behind it.
#
# Included by the root CMakeLists.txt to add the tests; run as a script (cmake -P) by them.
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  execute_process(
    COMMAND "${ROADWISE}" --screen all --lang "${LANGUAGE}" --print-labels
            --screenshot "${FOLDER}" --width 1280 --height 720
    RESULT_VARIABLE result OUTPUT_FILE "${FOLDER}/labels.txt")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "roadwise --screen all --lang ${LANGUAGE} --print-labels exited with ${result}")
  endif()
  return()
endif()

foreach(language en pl)
  add_test(NAME text_contrast_pictures_${language}
           COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise> -DLANGUAGE=${language}
                   -DFOLDER=${CMAKE_CURRENT_BINARY_DIR}/text_contrast/${language}
                   -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(text_contrast_pictures_${language} PROPERTIES
    LABELS system
    TIMEOUT 300
    FIXTURES_SETUP text_contrast_pictures
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ASAN_OPTIONS=detect_leaks=0")
endforeach()

add_test(NAME text_contrast_check
  COMMAND roadwise_tests --gtest_filter=TextContrast.*)
set_tests_properties(text_contrast_check PROPERTIES
  ENVIRONMENT "ROADWISE_CONTRAST_DIR=${CMAKE_CURRENT_BINARY_DIR}/text_contrast"
  FIXTURES_REQUIRED text_contrast_pictures
  LABELS system)
