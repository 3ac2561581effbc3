# The authored segment catalogue, placed by the game's own rules: 400 segments from a fixed
# seed must join without gaps or kinks, reach every template and visit every landscape.
add_test(NAME RoadCatalogueCheck COMMAND roadwise --check-catalogue 400 --seed 7)
set_tests_properties(RoadCatalogueCheck PROPERTIES
  LABELS system
  PASS_REGULAR_EXPRESSION "catalogue: ok"
  FAIL_REGULAR_EXPRESSION "problem:")

# Another seed, a longer road: a catalogue that only works for one draw sequence is broken.
add_test(NAME RoadCatalogueCheckLong COMMAND roadwise --check-catalogue 3000 --seed 20240611)
set_tests_properties(RoadCatalogueCheckLong PROPERTIES
  LABELS system
  PASS_REGULAR_EXPRESSION "catalogue: ok"
  FAIL_REGULAR_EXPRESSION "problem:")
