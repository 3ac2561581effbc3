# The whole game as a person plays it, from the first screen: a run, its fault, the way back to
# the main screen, the cars, another run, the pause and the settings. The screens are pinned in
# the order a player meets them.
set(WHOLE_GAME ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/replays)
add_test(NAME whole_game_crash_then_menu_ends_on_the_main_screen
  COMMAND roadwise --headless --from-start --replay ${WHOLE_GAME}/crash_then_menu.json)
set_tests_properties(whole_game_crash_then_menu_ends_on_the_main_screen PROPERTIES
  PASS_REGULAR_EXPRESSION
  "fault: [A-Za-z]+\n.*screen: MainMenu\nscreens: Splash>MainMenu>InGameUI>SummaryMenu>MainMenu\n")
add_test(NAME whole_game_play_crash_menu_cars_play_pause_settings
  COMMAND roadwise --headless --from-start --replay ${WHOLE_GAME}/whole_game.json)
set_tests_properties(whole_game_play_crash_menu_cars_play_pause_settings PROPERTIES
  PASS_REGULAR_EXPRESSION
  "screens: Splash>MainMenu>InGameUI>SummaryMenu>MainMenu>CarMenu>ReadyMenu>InGameUI>PauseMenu>SettingsMenu>PauseMenu>InGameUI>SummaryMenu\n")
# Sound and music switched off on the settings screen before Play: the run that follows, its
# traffic, trains and crossings included, is silent (the first half holds the menu before the
# switches).
add_test(NAME whole_game_sound_off_render_is_silent
  COMMAND roadwise --render-audio ${CMAKE_CURRENT_BINARY_DIR}/whole_game_sound_off.wav
          --replay ${WHOLE_GAME}/sound_off_is_silent.json --from-start)
set_tests_properties(whole_game_sound_off_render_is_silent PROPERTIES
  PASS_REGULAR_EXPRESSION "screens: Splash>MainMenu>SettingsMenu>MainMenu>InGameUI.*second_half_peak_sample: [0-2]\n")
set_tests_properties(whole_game_crash_then_menu_ends_on_the_main_screen
  whole_game_play_crash_menu_cars_play_pause_settings whole_game_sound_off_render_is_silent
  PROPERTIES LABELS system TIMEOUT 150)
