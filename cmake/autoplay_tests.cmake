# Proof of play: the autopilot driven through the real executable, headless.
#
# Included by the root CMakeLists.txt to add the tests; run as a script (cmake -P) by them.
if(CMAKE_SCRIPT_MODE_FILE)
  function(run_roadwise out_var)
    separate_arguments(args UNIX_COMMAND "${ARGS}")
    execute_process(COMMAND "${ROADWISE}" ${args} ${ARGN}
      RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "roadwise ${ARGS} ${ARGN} exited with ${result}:\n${out}${err}")
    endif()
    set(${out_var} "${out}" PARENT_SCOPE)
  endfunction()

  # Every run starts from no saved progress, as on a new machine.
  file(REMOVE_RECURSE "${DATA_DIR}")
  run_roadwise(out --data-dir "${DATA_DIR}/first")
  message(STATUS "roadwise ${ARGS}:\n${out}")
  if(EXPECT_FAULT AND NOT out MATCHES "(^|\n)fault: ${EXPECT_FAULT}\n")
    message(FATAL_ERROR "expected fault: ${EXPECT_FAULT}")
  endif()
  if(MIN_DISTANCE)
    if(NOT out MATCHES "(^|\n)distance_m: ([0-9.]+)\n")
      message(FATAL_ERROR "no distance_m line")
    endif()
    if(CMAKE_MATCH_2 LESS MIN_DISTANCE)
      message(FATAL_ERROR "drove ${CMAKE_MATCH_2} m, less than ${MIN_DISTANCE} m")
    endif()
  endif()
  foreach(key distance_m score time_s stars_earned fault frames state_hash sim_us_median sim_us_p99)
    if(NOT out MATCHES "(^|\n)${key}: [^\n]+\n")
      message(FATAL_ERROR "no ${key} line")
    endif()
  endforeach()
  if(REPEAT)
    # The same seed in a fresh data folder: every line but the measured costs is the same.
    run_roadwise(again --data-dir "${DATA_DIR}/second")
    string(REGEX REPLACE "sim_us_[a-z0-9]+: [^\n]+\n" "" first "${out}")
    string(REGEX REPLACE "sim_us_[a-z0-9]+: [^\n]+\n" "" second "${again}")
    if(NOT first STREQUAL second)
      message(FATAL_ERROR "the same seed gave another run:\n${first}\n---\n${second}")
    endif()
  endif()
  if(SAVED)
    # The stars the run earned are in the data folder, as after a run in play.
    execute_process(COMMAND "${ROADWISE}" --print-progress --data-dir "${DATA_DIR}/first"
      OUTPUT_VARIABLE progress RESULT_VARIABLE result)
    string(REGEX MATCH "stars_earned: ([0-9]+)" earned "${out}")
    set(earned "${CMAKE_MATCH_1}")
    if(NOT progress MATCHES "stars_total: ${earned}\n" OR earned EQUAL 0)
      message(FATAL_ERROR "the run earned ${earned} stars; the data folder says:\n${progress}")
    endif()
  endif()
  return()
endif()

# NAME ARGS [FAULT name] [MIN_DISTANCE m] [REPEAT] [SAVED]
function(roadwise_autoplay_test name args)
  cmake_parse_arguments(PARSE_ARGV 2 run "REPEAT;SAVED" "FAULT;MIN_DISTANCE" "")
  set(data "${CMAKE_BINARY_DIR}/test-data/${name}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise>
    "-DARGS=${args}" "-DEXPECT_FAULT=${run_FAULT}" "-DMIN_DISTANCE=${run_MIN_DISTANCE}"
    -DREPEAT=${run_REPEAT} -DSAVED=${run_SAVED} "-DDATA_DIR=${data}"
    -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(${name} PROPERTIES LABELS system TIMEOUT 600
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
endfunction()

# 6,000 m is the last distance star; at the autopilot's pace, waits at closing crossings
# included, it takes about 12 minutes of game time, a few seconds of a headless run.
foreach(theme Forest City Valley Village)
  foreach(seed 1 2)
    roadwise_autoplay_test(autoplay_lawful_6000m_${theme}_seed_${seed}
      "--autoplay lawful --headless --seconds 900 --seed ${seed} --preview ${theme}"
      FAULT none MIN_DISTANCE 6000)
  endforeach()
endforeach()
roadwise_autoplay_test(autoplay_is_repeated_from_its_seed
  "--autoplay lawful --headless --seconds 90 --seed 11 --preview Village" REPEAT SAVED)
roadwise_autoplay_test(autoplay_reckless_is_repeated_from_its_seed
  "--autoplay reckless --headless --seconds 120 --seed 5 --preview City" REPEAT
  FAULT NotStoppingBeforeRails)
