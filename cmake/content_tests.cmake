# Every content file the game uses, loaded and built the way the game does it.
add_test(NAME ContentCheck COMMAND roadwise --check-content)
set_tests_properties(ContentCheck PROPERTIES
  LABELS system
  PASS_REGULAR_EXPRESSION "content ok: [0-9]+ files"
  FAIL_REGULAR_EXPRESSION "error:")

# A broken copy of the shipped content: every fault is named with its file and place.
add_test(NAME ContentCheckBrokenCopy
  COMMAND ${CMAKE_COMMAND}
    -DROADWISE=$<TARGET_FILE:roadwise>
    -DCONTENT=${CMAKE_SOURCE_DIR}/content
    -DCOPY=${CMAKE_BINARY_DIR}/test-content/broken
    -P ${CMAKE_CURRENT_LIST_DIR}/check_broken_content.cmake)
set_tests_properties(ContentCheckBrokenCopy PROPERTIES LABELS system)
