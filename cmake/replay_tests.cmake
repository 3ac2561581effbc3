# The sample replay under docs/ reproduces its run, printing the same lines headless and in a
# window (offscreen): the contact sheet in the README is made from it. When the game's rules or
# content change on purpose, run it again and write its new lines here.
set(SAMPLE_REPLAY_LINES
  "distance_m: 93.81\nscore: 7.60\ntime_s: 6.75\nstars_earned: 1\nfault: none\nframes: 587\nstate_hash: 7075e10cf560adfe\n")
add_test(NAME sample_replay_headless
  COMMAND roadwise --headless --replay ${CMAKE_CURRENT_SOURCE_DIR}/docs/replays/sample_run.json)
add_test(NAME sample_replay_windowed
  COMMAND roadwise --replay ${CMAKE_CURRENT_SOURCE_DIR}/docs/replays/sample_run.json
          --width 320 --height 200)
set_tests_properties(sample_replay_headless sample_replay_windowed PROPERTIES
  PASS_REGULAR_EXPRESSION "${SAMPLE_REPLAY_LINES}" LABELS system TIMEOUT 150)
set_tests_properties(sample_replay_windowed PROPERTIES ENVIRONMENT_MODIFICATION
  "SDL_VIDEODRIVER=set:offscreen;ASAN_OPTIONS=string_append::detect_leaks=0;LP_NUM_THREADS=set:2")

# Replays that start where the window starts and press the buttons a player presses. The
# screens are pinned, the figures of the run are not: they follow the road that the drive
# behind the starting screen leaves for it.
set(FROM_START ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/replays)
add_test(NAME from_start_play_until_a_crash
  COMMAND roadwise --headless --from-start --replay ${FROM_START}/play_and_crash.json)
set_tests_properties(from_start_play_until_a_crash PROPERTIES PASS_REGULAR_EXPRESSION
  "fault: [A-Za-z]+\n.*\nscreen: SummaryMenu\nscreens: Splash>MainMenu>InGameUI>SummaryMenu\n")
add_test(NAME from_start_pause_settings_and_back
  COMMAND roadwise --headless --from-start --replay ${FROM_START}/pause_settings_sound_off_resume.json)
set_tests_properties(from_start_pause_settings_and_back PROPERTIES PASS_REGULAR_EXPRESSION
  "screens: Splash>MainMenu>InGameUI>PauseMenu>SettingsMenu>PauseMenu>InGameUI>SummaryMenu\n")
add_test(NAME from_start_without_input_waits_on_the_starting_screen
  COMMAND roadwise --headless --from-start --frames 30)
set_tests_properties(from_start_without_input_waits_on_the_starting_screen PROPERTIES
  PASS_REGULAR_EXPRESSION "distance_m: 0.00\n.*fault: none\nframes: 30\n.*screen: MainMenu\nscreens: Splash>MainMenu\n")
add_test(NAME from_start_pick_a_car_and_play
  COMMAND roadwise --headless --from-start --replay ${FROM_START}/pick_a_car_and_play.json)
set_tests_properties(from_start_pick_a_car_and_play PROPERTIES PASS_REGULAR_EXPRESSION
  "fault: [A-Za-z]+\n.*screens: Splash>MainMenu>CarMenu>ReadyMenu>InGameUI>SummaryMenu\n")
set_tests_properties(from_start_play_until_a_crash from_start_pause_settings_and_back
  from_start_pick_a_car_and_play
  from_start_without_input_waits_on_the_starting_screen PROPERTIES LABELS system TIMEOUT 150)

# The sound of a replay from the first screen: the same run as headless, every frame's sound
# in the file, and audible.
add_test(NAME from_start_render_audio_of_a_run
  COMMAND roadwise --render-audio ${CMAKE_CURRENT_BINARY_DIR}/from_start_run.wav
          --replay ${FROM_START}/play_and_crash.json --from-start)
set_tests_properties(from_start_render_audio_of_a_run PROPERTIES LABELS system TIMEOUT 150
  PASS_REGULAR_EXPRESSION "fault: [A-Za-z]+\nframes: ([0-9]+)\n.*screens: Splash>MainMenu>InGameUI>SummaryMenu\n.*rms_dbfs: -[1-4][0-9]\\.[0-9]\n"
  FAIL_REGULAR_EXPRESSION "peak_sample: (0|3276[0-9])\n")
