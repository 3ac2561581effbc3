# The command line's edges as a player meets them: roadwise run as a process with a chosen
# environment, its exit code and every line it prints checked.
#
# Included by the root CMakeLists.txt to add the tests; run as a script (cmake -P) by them.
if(CMAKE_SCRIPT_MODE_FILE)
  separate_arguments(args UNIX_COMMAND "${ARGS}")
  execute_process(COMMAND "${ROADWISE}" ${args}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  set(all "${out}${err}")
  if(NOT result STREQUAL "${EXPECT_EXIT}")
    message(FATAL_ERROR "roadwise ${ARGS} exited with ${result}, not ${EXPECT_EXIT}:\n${all}")
  endif()
  if(NOT "${err}" MATCHES "${EXPECT_ERROR}")
    message(FATAL_ERROR "roadwise ${ARGS} did not say \"${EXPECT_ERROR}\":\n${all}")
  endif()
  if(EXPECT_ONE_LINE)
    string(STRIP "${err}" stripped)
    string(FIND "${stripped}" "\n" newline)
    if(NOT newline EQUAL -1 OR NOT "${out}" STREQUAL "")
      message(FATAL_ERROR "roadwise ${ARGS} printed more than its one line:\n${all}")
    endif()
  endif()
  if(EXPECT_FILE AND NOT EXISTS "${EXPECT_FILE}")
    message(FATAL_ERROR "roadwise ${ARGS} wrote no ${EXPECT_FILE}")
  endif()
  return()
endif()

# NAME ARGS EXIT ERROR_REGEX [ONE_LINE] [FILE path] [XVFB geometry] [NO_DISPLAY]
function(roadwise_run_test name args exit error)
  cmake_parse_arguments(PARSE_ARGV 4 run "ONE_LINE;NO_DISPLAY" "FILE;XVFB" "")
  set(command ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise> "-DARGS=${args}"
      -DEXPECT_EXIT=${exit} "-DEXPECT_ERROR=${error}" -DEXPECT_ONE_LINE=${run_ONE_LINE}
      "-DEXPECT_FILE=${run_FILE}" -P ${CMAKE_CURRENT_LIST_FILE})
  if(run_XVFB)
    set(command ${XVFB_RUN} -a -s "-screen 0 ${run_XVFB}" ${command})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set(environment "ASAN_OPTIONS=string_append::detect_leaks=0" "LP_NUM_THREADS=set:2")
  if(run_NO_DISPLAY)
    list(APPEND environment "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:" "SDL_VIDEODRIVER=unset:")
  endif()
  # The GL driver's own allocations are reported as leaks at exit; they are not ours.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${environment}"
    LABELS system TIMEOUT 150)
endfunction()

roadwise_run_test(no_display_is_one_line_and_exit_3 "--preview Forest --frames 3" 3
  "^roadwise: no display to open a window on" ONE_LINE NO_DISPLAY)
roadwise_run_test(screenshot_without_display_draws_offscreen
  "--preview Forest --frames 3 --width 320 --height 200 --screenshot ${CMAKE_CURRENT_BINARY_DIR}/no_display.png"
  0 "" FILE ${CMAKE_CURRENT_BINARY_DIR}/no_display.png NO_DISPLAY)
roadwise_run_test(bench_without_display_draws_offscreen
  "--preview Forest --bench-frames 3 --width 320 --height 200" 0 "" NO_DISPLAY)
roadwise_run_test(bench_without_a_landscape_measures_the_starting_screen
  "--bench-frames 3 --width 320 --height 200 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/bench_data"
  0 "" NO_DISPLAY)
roadwise_run_test(screenshot_into_missing_folder_says_why_first
  "--preview Forest --frames 3 --screenshot ${CMAKE_CURRENT_BINARY_DIR}/missing/folder/shot.png"
  2 "^roadwise: cannot write the screenshot .*: No such file or directory\n$" ONE_LINE NO_DISPLAY)
roadwise_run_test(huge_screenshot_is_refused_with_the_limit
  "--screenshot ${CMAKE_CURRENT_BINARY_DIR}/huge.png --width 16384 --height 16384" 2
  "--width 16384 is more than the largest window side, 8192 pixels" NO_DISPLAY)
roadwise_run_test(ignored_flag_is_refused "--headless --preview City" 2
  "--preview is not used by --headless")

find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  roadwise_run_test(window_larger_than_the_display_is_refused
    "--preview Forest --frames 3 --width 1280 --height 720" 2
    "^roadwise: a 1280x720 window is larger than the 800x600 display" ONE_LINE XVFB 800x600x24)
endif()

# A recording is written by every kind of run, and one that could not be written is refused
# before the run: in a window the player would otherwise lose the whole drive at its end.
roadwise_run_test(headless_run_writes_its_recording
  "--headless --frames 5 --record ${CMAKE_CURRENT_BINARY_DIR}/headless_record.json" 0 ""
  FILE ${CMAKE_CURRENT_BINARY_DIR}/headless_record.json)
foreach(mode headless windowed)
  set(flag "")
  if(mode STREQUAL "headless")
    set(flag "--headless")
  endif()
  roadwise_run_test(${mode}_recording_into_missing_folder_is_refused_first
    "${flag} --record ${CMAKE_CURRENT_BINARY_DIR}/missing/folder/run.json" 2
    "^roadwise: cannot write the recording .*/missing/folder/run.json: No such file or directory\n$"
    ONE_LINE NO_DISPLAY)
endforeach()

# A replay that plays the game from its first screen presses only buttons that are shown.
roadwise_run_test(from_start_refuses_a_button_not_shown
  "--headless --from-start --replay ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/replays/button_not_shown.json"
  1 "^roadwise: .*button_not_shown.json:3: no button \"Restart\" is shown at frame 100; the buttons shown are: [A-Za-z, ]*Pause"
  ONE_LINE)
foreach(device /dev/zero ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  string(MAKE_C_IDENTIFIER "${device}" id)
  roadwise_run_test(replay_of_${id}_is_refused_unread "--headless --replay ${device}" 1
    "^roadwise: ${device}: a replay is a regular file, not a folder, a device or a pipe\n$" ONE_LINE)
endforeach()

# A landscape piece that does not exist is the one thing said: the catalogue itself is fine.
roadwise_run_test(unknown_start_piece_is_named_alone
  "--preview Forest --start nowhere --frames 3 --width 320 --height 200 --screenshot ${CMAKE_CURRENT_BINARY_DIR}/nowhere.png"
  2 "roadwise: the landscape has no piece \"forest_nowhere\"\n$" NO_DISPLAY)

# The content check says what the game will do, for a table of damaged copies of the content.
add_test(NAME check_content_agrees_with_the_game
  COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise>
          -DCONTENT=${CMAKE_CURRENT_SOURCE_DIR}/content
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/check_agrees
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_agrees_with_game.cmake)
set_tests_properties(check_content_agrees_with_the_game PROPERTIES LABELS system TIMEOUT 300
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
