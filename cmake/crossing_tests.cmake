# How level crossings meet the player (bench/tools/crossing_sweep.cpp): where a crossing
# starts to close and how long a lawful driver waits at it, over autopiloted runs in every
# landscape; and, with --reckless, which seeds provoke each fault.
#   build/normal/roadwise_crossing_sweep --seeds 10 --seconds 300
#   build/normal/roadwise_crossing_sweep --reckless --seconds 600
add_executable(roadwise_crossing_sweep bench/tools/crossing_sweep.cpp)
target_link_libraries(roadwise_crossing_sweep PRIVATE app)

# The reckless driver provokes every fault in play within ten minutes: for each, a seed that
# chooses it (seed % 8) and, in the sweep above, ends with it.
foreach(pair CollisionWithCar:0 OvertakingOnDoubleContinous:1 HittingRailBlockade:50 Rails:3
             CrossingRedLight:52 NotStoppingBeforeRails:5 CrossingLineDuringDanger:14
             StoppingBetweenLines:7)
  string(REPLACE ":" ";" parts "${pair}")
  list(GET parts 0 fault)
  list(GET parts 1 seed)
  set(name autoplay_reckless_provokes_${fault})
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise>
    "-DARGS=--autoplay reckless --headless --seconds 600 --seed ${seed}"
    "-DEXPECT_FAULT=${fault}" "-DDATA_DIR=${CMAKE_BINARY_DIR}/test-data/${name}"
    -P ${CMAKE_CURRENT_LIST_DIR}/autoplay_tests.cmake)
  set_tests_properties(${name} PROPERTIES LABELS system TIMEOUT 600
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
endforeach()
