# No content file makes the game hold more than about 256 MB (bench/tools/content_memory.cpp):
# crafted worst cases through the game's own loaders, live heap bytes counted; a case past
# 1 GB stops the run before it can take the machine's memory.
add_executable(roadwise_content_memory bench/tools/content_memory.cpp)
target_link_libraries(roadwise_content_memory PRIVATE app)
add_test(NAME content_files_stay_within_256_mb
  COMMAND roadwise_content_memory --most 256 --known ${CMAKE_SOURCE_DIR}/tests/fuzz/known)
set_tests_properties(content_files_stay_within_256_mb PROPERTIES LABELS system TIMEOUT 300)
