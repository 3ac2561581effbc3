# The sample replay under docs/ reproduces its run, printing the same lines headless and in a
# window (offscreen): the contact sheet in the README is made from it. When the game's rules or
# content change on purpose, run it again and write its new lines here.
set(SAMPLE_REPLAY_LINES
  "distance_m: 93.81\nscore: 7.60\ntime_s: 6.75\nstars_earned: 1\nfault: none\nframes: 587\nstate_hash: f78b86175a8d7d51\n")
add_test(NAME sample_replay_headless
  COMMAND roadwise --headless --replay ${CMAKE_CURRENT_SOURCE_DIR}/docs/replays/sample_run.json)
add_test(NAME sample_replay_windowed
  COMMAND roadwise --replay ${CMAKE_CURRENT_SOURCE_DIR}/docs/replays/sample_run.json
          --width 320 --height 200)
set_tests_properties(sample_replay_headless sample_replay_windowed PROPERTIES
  PASS_REGULAR_EXPRESSION "${SAMPLE_REPLAY_LINES}" LABELS system TIMEOUT 150)
set_tests_properties(sample_replay_windowed PROPERTIES ENVIRONMENT_MODIFICATION
  "SDL_VIDEODRIVER=set:offscreen;ASAN_OPTIONS=string_append::detect_leaks=0;LP_NUM_THREADS=set:2")
