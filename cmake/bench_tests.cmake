# Every benchmark runs on its own, as `--benchmark_filter` picks it, not only after the others.
add_test(NAME bench_each_runs_alone
  COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:roadwise_bench>
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/bench_alone.cmake)
set_tests_properties(bench_each_runs_alone PROPERTIES LABELS system TIMEOUT 600)
