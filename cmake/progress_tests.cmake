# The saved progress as the game would load it, from a data folder without a store: the
# defaults, and no store created: the last line says none was found.
add_test(NAME PrintProgressDefaults COMMAND roadwise --print-progress)
set_tests_properties(PrintProgressDefaults PROPERTIES
  ENVIRONMENT "LC_ALL=pl_PL.UTF-8"
  LABELS system
  PASS_REGULAR_EXPRESSION "stars_total: 0\nbest_distance: 0\nbest_score: 0\nbest_time: 0\nselected_car: 0\nunlocked_cars: 0\nmusic: on\nsound: on\nlanguage: pl\nstore: missing")
