# Every benchmark runs on its own, as `--benchmark_filter` picks it, not only after the others.
# The sanitized build times nothing worth reading and runs each one far past the time limit, so
# the plain builds carry this check.
if(NOT ROADWISE_SANITIZE)
  add_test(NAME bench_each_runs_alone
    COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:roadwise_bench>
      -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/bench_alone.cmake)
  set_tests_properties(bench_each_runs_alone PROPERTIES LABELS system TIMEOUT 600)
endif()
