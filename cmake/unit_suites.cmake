# Registers a GoogleTest binary with CTest as one test per suite rather than one per test:
# every process pays the program's start (several seconds under the sanitizers), so a
# process per suite keeps the suite on a small machine while ctest can still run suites in
# parallel and name the one that failed. The suites are listed when ctest starts, so a
# rebuilt binary with new suites needs no reconfigure.
function(roadwise_add_unit_suites target)
  cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(roadwise_suites_binary [==[$<TARGET_FILE:${target}>]==])
set(roadwise_suites_target [==[${target}]==])
set(roadwise_suites_labels [==[${ARG_LABELS}]==])
set(roadwise_suites_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/unit_suites_discover.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
