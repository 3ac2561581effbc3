# Reliability tools (bench/tools/): the soak of simulated play, the preference store killed
# mid-write, and the game itself killed in start-up and play. CTest runs them in pieces that
# fit its time limit; longer runs are by hand (the full disk needs root):
#   build/normal/roadwise_soak --minutes 120
#   build/normal/roadwise_store_crash --kills 1000
#   build/normal/roadwise_progress_kill --game build/normal/roadwise --kills 1000
#   build/normal/roadwise_progress_kill --game build/normal/roadwise --full-disk --runs-per-size 8
add_executable(roadwise_soak bench/tools/soak.cpp)
target_link_libraries(roadwise_soak PRIVATE app)
add_executable(roadwise_store_crash bench/tools/store_crash.cpp)
target_link_libraries(roadwise_store_crash PRIVATE app)
add_executable(roadwise_progress_kill bench/tools/progress_kill.cpp)
target_link_libraries(roadwise_progress_kill PRIVATE app)

# Sixteen minutes of play, runs starting in each landscape in turn, two seeds: over half an
# hour. The coordinate bound is not enforced yet: the main camera drifts far from the origin in
# long runs (roadwise_soak prints where and when); add --max-coordinate 1000 once it stays.
foreach(seed 1 2)
  add_test(NAME soak_random_seed_${seed}
    COMMAND roadwise_soak --minutes 16 --seed ${seed} --max-coordinate 1000)
  set_tests_properties(soak_random_seed_${seed} PROPERTIES LABELS reliability TIMEOUT 1500
    ENVIRONMENT "ROADWISE_CONTENT_DIR=${ROADWISE_CONTENT_DIR}")
endforeach()

add_test(NAME store_survives_kills_mid_write COMMAND roadwise_store_crash --kills 60 --seed 5)
set_tests_properties(store_survives_kills_mid_write PROPERTIES LABELS reliability TIMEOUT 600)

add_test(NAME progress_survives_kills_of_the_game
  COMMAND roadwise_progress_kill --game $<TARGET_FILE:roadwise> --kills 40 --fresh-every 20 --seed 3)
set_tests_properties(progress_survives_kills_of_the_game PROPERTIES
  LABELS reliability TIMEOUT 300 SKIP_RETURN_CODE 77
  ENVIRONMENT "ROADWISE_CONTENT_DIR=${ROADWISE_CONTENT_DIR}")
# Half its runs play a whole run to the end on each of 16 disk sizes: the sanitized game plays
# them ten times slower than the time limit allows, so the plain builds carry this one.
if(NOT ROADWISE_SANITIZE)
  add_test(NAME progress_survives_a_full_disk
    COMMAND roadwise_progress_kill --game $<TARGET_FILE:roadwise> --full-disk --runs-per-size 2 --seed 3)
  set_tests_properties(progress_survives_a_full_disk PROPERTIES
    LABELS reliability TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "ROADWISE_CONTENT_DIR=${ROADWISE_CONTENT_DIR}")
endif()
