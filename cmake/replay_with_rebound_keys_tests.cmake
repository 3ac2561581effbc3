# A player who rebinds the keys on the controls screen, stored in the data folder, then plays
# the sample run pressing the new keys: the run is the one the sample gives with the old keys,
# to the state hash. In a fresh folder the same file presses keys bound to nothing, and the run
# goes otherwise.
if(NOT DEFINED SAMPLE_REPLAY_LINES)
  message(FATAL_ERROR "the sample replay's lines come from replay_tests.cmake, read before this")
endif()
set(REBOUND_DATA ${CMAKE_CURRENT_BINARY_DIR}/rebound_keys_data)
set(REBOUND_REPLAYS ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/replays)
add_test(NAME rebound_keys_fresh_folder
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${REBOUND_DATA} ${REBOUND_DATA}_unbound)
add_test(NAME rebound_keys_bound_on_the_controls_screen
  COMMAND roadwise --headless --from-start --replay ${REBOUND_REPLAYS}/bind_ijkl.json
          --data-dir ${REBOUND_DATA})
add_test(NAME rebound_keys_replay_plays_the_sample_run
  COMMAND roadwise --headless --replay ${REBOUND_REPLAYS}/sample_run_ijkl.json
          --data-dir ${REBOUND_DATA})
add_test(NAME rebound_keys_replay_without_the_bindings_goes_otherwise
  COMMAND roadwise --headless --replay ${REBOUND_REPLAYS}/sample_run_ijkl.json
          --data-dir ${REBOUND_DATA}_unbound)
set_tests_properties(rebound_keys_fresh_folder PROPERTIES FIXTURES_SETUP rebound_keys_folder)
set_tests_properties(rebound_keys_bound_on_the_controls_screen PROPERTIES
  FIXTURES_REQUIRED rebound_keys_folder FIXTURES_SETUP rebound_keys_bound
  PASS_REGULAR_EXPRESSION "screens: Splash>MainMenu>SettingsMenu>ControlsMenu\n")
set_tests_properties(rebound_keys_replay_plays_the_sample_run PROPERTIES
  FIXTURES_REQUIRED "rebound_keys_folder;rebound_keys_bound"
  PASS_REGULAR_EXPRESSION "${SAMPLE_REPLAY_LINES}")
set_tests_properties(rebound_keys_replay_without_the_bindings_goes_otherwise PROPERTIES
  FIXTURES_REQUIRED rebound_keys_folder
  PASS_REGULAR_EXPRESSION "frames: 587\nstate_hash: [0-9a-f]+\n"
  FAIL_REGULAR_EXPRESSION "state_hash: 7075e10cf560adfe")
set_tests_properties(rebound_keys_fresh_folder rebound_keys_bound_on_the_controls_screen
  rebound_keys_replay_plays_the_sample_run rebound_keys_replay_without_the_bindings_goes_otherwise
  PROPERTIES LABELS system TIMEOUT 150 RESOURCE_LOCK rebound_keys_data)
