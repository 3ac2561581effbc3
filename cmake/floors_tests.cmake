# The game folders' floors (docs/architecture.md): no game file includes from a floor above its
# own unless the doc names that include with its reason.
add_test(NAME floors_game_folders
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
    -DFLOORS_DOC=${CMAKE_CURRENT_SOURCE_DIR}/docs/architecture.md -DMAX_ALLOWED=9
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/floors_check.cmake)
set_tests_properties(floors_game_folders PROPERTIES LABELS build)

# The check itself, on a small house with one fault of each kind and one allowed upward
# include: each fault is reported where it is, and nothing else is.
set(floors_probe ${CMAKE_CURRENT_SOURCE_DIR}/tests/build/floors_probe)
set(floors_probe_cases
  "upward|src/low/upward\\.cpp:3: low/ includes high/top\\.h from a floor above it"
  "app|src/low/composition\\.h:3: includes app/main\\.h"
  "no_floor|src/stray/: a game folder on no floor"
  "downward_exception|architecture\\.md:16: src/high/top\\.h includes low/base\\.h from a floor below"
  "stale_exception|architecture\\.md:15: allowed, but no longer so: src/low/gone\\.h"
  "count|2 upward, 3 allowed\n.*floors: 5 faults")
foreach(probe_case IN LISTS floors_probe_cases)
  string(REPLACE "|" ";" probe_case "${probe_case}")
  list(GET probe_case 0 case_name)
  list(GET probe_case 1 case_expected)
  add_test(NAME floors_check_reports_${case_name}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${floors_probe}
      -DFLOORS_DOC=${floors_probe}/architecture.md
      -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/floors_check.cmake)
  set_tests_properties(floors_check_reports_${case_name} PROPERTIES LABELS build
    PASS_REGULAR_EXPRESSION "${case_expected}")
endforeach()

# The cap on the table: the small house allows three, so a cap of two is one fault more.
add_test(NAME floors_check_reports_too_many_exceptions
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${floors_probe} -DFLOORS_DOC=${floors_probe}/architecture.md
    -DMAX_ALLOWED=2 -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/floors_check.cmake)
set_tests_properties(floors_check_reports_too_many_exceptions PROPERTIES LABELS build
  PASS_REGULAR_EXPRESSION "architecture\\.md: 3 allowed upward includes, more than the 2 the house may have\n.*floors: 6 faults")
