# Steady play and the heap (bench/tools/steady_allocations.cpp): five minutes of play in each
# landscape and driverless runs, counted frame by frame after the countdown.
# Where the allocations come from: build/<build>/roadwise_alloc_check --trace
add_executable(roadwise_alloc_check bench/tools/steady_allocations.cpp bench/allocation_counter.cpp)
target_link_libraries(roadwise_alloc_check PRIVATE app)
# Function names in --trace's call stacks.
set_target_properties(roadwise_alloc_check PROPERTIES ENABLE_EXPORTS ON)

# The road and the traffic cars' models come from the warm object pool. What is still built in
# play is the traffic car bodies, the trains and the star pop-ups (and the frames of timed
# routines): 11,000 to 19,000 allocations in one of these runs. A cold pool makes hundreds of
# thousands, an allocation in every frame 18,000 more. Lower the bound as those go; it ends at 0.
add_test(NAME steady_play_allocations_stay_bounded
  COMMAND roadwise_alloc_check --seconds 300 --most 24000)
set_tests_properties(steady_play_allocations_stay_bounded PROPERTIES LABELS system TIMEOUT 600
  ENVIRONMENT "ROADWISE_CONTENT_DIR=${ROADWISE_CONTENT_DIR}")
