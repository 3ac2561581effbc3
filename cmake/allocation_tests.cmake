# Steady play and the heap (bench/tools/steady_allocations.cpp): five minutes of play in each
# landscape and driverless runs, counted frame by frame after the countdown.
# Where the allocations come from: build/<build>/roadwise_alloc_check --trace
add_executable(roadwise_alloc_check bench/tools/steady_allocations.cpp bench/allocation_counter.cpp)
target_link_libraries(roadwise_alloc_check PRIVATE app)
# Function names in --trace's call stacks.
set_target_properties(roadwise_alloc_check PROPERTIES ENABLE_EXPORTS ON)

# Everything play builds comes from the warm object pool, and routine frames from their own
# blocks. What is left is saving a star the first time it is earned (its date as text and new
# keys in the store: about 60 in the first run on a fresh save, none once the stars are held;
# a player earns 30 in all) and the summary's text when a run ends. A cold pool makes hundreds
# of thousands, an allocation in every frame 18,000 more.
add_test(NAME steady_play_allocations_stay_bounded
  COMMAND roadwise_alloc_check --seconds 300 --most 64)
set_tests_properties(steady_play_allocations_stay_bounded PROPERTIES LABELS system TIMEOUT 600
  ENVIRONMENT "ROADWISE_CONTENT_DIR=${ROADWISE_CONTENT_DIR}")
