# Every screen at each text size in each language, in one process per size and language (each
# screen in its own scene), drawn offscreen: no label may overflow its box, and every screen
# must still be drawn.
#
# Included by the root CMakeLists.txt to add the tests; run as a script (cmake -P) by them.
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  execute_process(
    COMMAND "${ROADWISE}" --screen all --lang "${LANGUAGE}" --text-size "${SIZE}"
            --screenshot "${FOLDER}" --width 1280 --height 720
    RESULT_VARIABLE result OUTPUT_VARIABLE output)
  message("${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "roadwise --screen all --lang ${LANGUAGE} --text-size ${SIZE} exited with ${result}")
  endif()
  string(REGEX MATCHALL "text_size: ${SIZE}\n" sized "${output}")
  string(REGEX MATCHALL "overflowing_labels: 0\n" fitting "${output}")
  string(REGEX MATCHALL "screen: [A-Za-z]+\n" shown "${output}")
  list(LENGTH fitting fitting_count)
  list(LENGTH shown shown_count)
  list(LENGTH sized sized_count)
  if(NOT sized_count EQUAL shown_count)
    message(FATAL_ERROR "${sized_count} of ${shown_count} screens shown at ${SIZE} %")
  endif()
  if(shown_count LESS 12 OR NOT fitting_count EQUAL shown_count)
    message(FATAL_ERROR "${shown_count} screens shown, ${fitting_count} without an overflowing label")
  endif()
  file(GLOB pictures "${FOLDER}/*.png")
  foreach(picture ${pictures})
    file(SIZE "${picture}" bytes)
    if(bytes LESS 20000)
      message(FATAL_ERROR "${picture} is only ${bytes} bytes: the screen is missing")
    endif()
  endforeach()
  return()
endif()

foreach(size 125 150)
  foreach(language en pl)
    set(name text_size_${size}_${language})
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise> -DSIZE=${size}
                     -DLANGUAGE=${language} -DFOLDER=${CMAKE_CURRENT_BINARY_DIR}/${name}
                     -P ${CMAKE_CURRENT_LIST_FILE})
    set_tests_properties(${name} PROPERTIES
      LABELS system
      TIMEOUT 300
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endforeach()
