# Runs every benchmark of BENCH on its own, once and briefly, so that none relies on another
# having run first (registered component types, loaded content, warmed pools).
#   cmake -DBENCH=<roadwise_bench> -P bench_alone.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${BENCH} --benchmark_list_tests
  RESULT_VARIABLE listed OUTPUT_VARIABLE names ERROR_VARIABLE list_errors)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${BENCH} --benchmark_list_tests failed (${listed}): ${list_errors}")
endif()
string(REGEX MATCHALL "[^\n]+" names "${names}")
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "${BENCH} lists no benchmarks")
endif()

set(failed "")
foreach(name IN LISTS names)
  # Names hold letters, digits, '_', '/' and ':' only, none of which a filter reads as special.
  execute_process(COMMAND ${BENCH} "--benchmark_filter=^${name}$" --benchmark_min_time=0.01
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(FIND "${output}" "${name}" ran)
  if(NOT result EQUAL 0 OR ran EQUAL -1)
    string(REGEX MATCH "[^\n]*(what\\(\\)|error|rror:)[^\n]*" reason "${errors}")
    message("${name}: alone it fails (${result}) ${reason}")
    list(APPEND failed "${name}")
  endif()
endforeach()
list(LENGTH failed failures)
message("bench alone: ${count} benchmarks, ${failures} fail alone")
if(failures GREATER 0)
  message(FATAL_ERROR "bench alone: ${failures} fail alone")
endif()
