# The layers as the build enforces them: a game module that includes a backend header does not
# compile, while app/ may. The same probe file is built both ways, so the test fails if the gate
# lets it through and also if the probe breaks for some other reason.
add_library(layering_probe_game OBJECT EXCLUDE_FROM_ALL tests/build/layering_probe.cpp)
target_link_libraries(layering_probe_game PRIVATE game)
add_library(layering_probe_app OBJECT EXCLUDE_FROM_ALL tests/build/layering_probe.cpp)
target_link_libraries(layering_probe_app PRIVATE app)

add_test(NAME layering_game_includes_backend
  COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layering_probe_game)
# An expected failure, and the right one: the compiler stops at the gate header.
set_tests_properties(layering_game_includes_backend PROPERTIES
  PASS_REGULAR_EXPRESSION "platform_backend_gate\\.h.*(No such file|not found)"
  LABELS build RUN_SERIAL TRUE)
add_test(NAME layering_app_includes_backend
  COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layering_probe_app)
set_tests_properties(layering_app_includes_backend PROPERTIES LABELS build RUN_SERIAL TRUE)
