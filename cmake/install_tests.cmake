# The installed game runs from anywhere and reads the content installed with it.
set(install_prefix "${CMAKE_BINARY_DIR}/install-test")
add_test(NAME install_into_a_prefix
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${install_prefix})
set_tests_properties(install_into_a_prefix PROPERTIES FIXTURES_SETUP installed LABELS install)
add_test(NAME installed_game_reads_its_own_content
  COMMAND ${CMAKE_COMMAND} -DPREFIX=${install_prefix}
          -P ${CMAKE_CURRENT_LIST_DIR}/../packaging/check_installed.cmake)
set_tests_properties(installed_game_reads_its_own_content PROPERTIES
  FIXTURES_REQUIRED installed LABELS install)
