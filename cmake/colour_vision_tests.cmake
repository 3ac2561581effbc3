# The signals a player must read, drawn offscreen as the game draws them: the widget gallery's
# stars, the summary after a crash with its labels' boxes, and the touch controls' gas pedal at
# rest and held down by a replayed touch. SignalPictures then measures each pair of states as
# a viewer with each colour vision sees it, one test per vision.
#
# Included by the root CMakeLists.txt to add the tests; run as a script (cmake -P) by them.
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}/data")
  set(ENV{ROADWISE_DATA_DIR} "${FOLDER}/data")
  # The pedal's place in pixels of a 1920 x 1080 screen, as replays give touches.
  file(WRITE "${FOLDER}/held.json"
       "[{\"frame\": 28, \"touch\": 0, \"phase\": \"began\", \"x\": 1690, \"y\": 850}]\n")
  file(WRITE "${FOLDER}/rest.json" "[]\n")
  set(size --width 1280 --height 720)
  foreach(run
      "gallery|--ui-gallery;--screenshot;gallery.png"
      "summary|--screen;SummaryMenu;--print-labels;--screenshot;SummaryMenu.png"
      "pedal|--screen;InGameUI;--touch-ui;--print-labels"
      "rest|--touch-ui;--seed;7;--replay;rest.json;--frames;30;--screenshot;pedal_rest.png"
      "held|--touch-ui;--seed;7;--replay;held.json;--frames;30;--screenshot;pedal_held.png")
    string(FIND "${run}" "|" bar)
    string(SUBSTRING "${run}" 0 ${bar} name)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${run}" ${bar} -1 arguments)
    execute_process(COMMAND "${ROADWISE}" ${arguments} ${size}
      WORKING_DIRECTORY "${FOLDER}" RESULT_VARIABLE result OUTPUT_FILE "${FOLDER}/${name}.txt")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "roadwise ${arguments} exited with ${result}")
    endif()
  endforeach()
  return()
endif()

add_test(NAME signal_pictures
         COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise>
                 -DFOLDER=${CMAKE_CURRENT_BINARY_DIR}/signal_pictures
                 -P ${CMAKE_CURRENT_LIST_FILE})
set_tests_properties(signal_pictures PROPERTIES
  LABELS system
  TIMEOUT 120
  FIXTURES_SETUP signal_pictures
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ASAN_OPTIONS=detect_leaks=0")

foreach(vision Normal Protanopia Deuteranopia Tritanopia)
  string(TOLOWER ${vision} name)
  add_test(NAME signal_pictures_${name}
           COMMAND roadwise_tests --gtest_filter=SignalPictures.${vision})
  set_tests_properties(signal_pictures_${name} PROPERTIES
    ENVIRONMENT "ROADWISE_SIGNAL_PICTURES_DIR=${CMAKE_CURRENT_BINARY_DIR}/signal_pictures"
    FIXTURES_REQUIRED signal_pictures
    LABELS system)
endforeach()
