# Run by ctest (through TEST_INCLUDE_FILES) before it runs anything: lists the suites of
# roadwise_suites_binary and adds one test for each. The list is kept beside the binary and
# made again only when the binary is newer.
if(NOT EXISTS "${roadwise_suites_binary}")
  add_test("${roadwise_suites_target}_NOT_BUILT" "${roadwise_suites_target}_NOT_BUILT")
  return()
endif()

set(list_file "${roadwise_suites_directory}/${roadwise_suites_target}_suites.txt")
if(NOT EXISTS "${list_file}" OR "${roadwise_suites_binary}" IS_NEWER_THAN "${list_file}")
  execute_process(COMMAND "${roadwise_suites_binary}" --gtest_list_tests
    WORKING_DIRECTORY "${roadwise_suites_directory}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    add_test("${roadwise_suites_target}_LIST_FAILED" "${roadwise_suites_binary}" --gtest_list_tests)
    return()
  endif()
  file(WRITE "${list_file}" "${listing}")
endif()
file(READ "${list_file}" listing)

# A suite counts as skipped only when nothing in it passed or failed: the skipped list is
# the end of the output.
set(all_skipped "\\[  PASSED  \\] 0 tests\\.\n(\\[  SKIPPED \\] [^\n]*\n)+$")

# Suites start in the first column and end in a dot, perhaps followed by "  # TypeParam = ...";
# their tests are indented below them.
string(REGEX MATCHALL "(^|\n)[^ \n#][^ \n]*\\." suites "${listing}")
foreach(suite IN LISTS suites)
  string(REGEX REPLACE "^\n?(.*)\\.$" "\\1" suite "${suite}")
  add_test("${suite}" "${roadwise_suites_binary}" "--gtest_filter=${suite}.*")
  set_tests_properties("${suite}" PROPERTIES
    WORKING_DIRECTORY "${roadwise_suites_directory}"
    LABELS "${roadwise_suites_labels}"
    SKIP_REGULAR_EXPRESSION "${all_skipped}")
endforeach()
