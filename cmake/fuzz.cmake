# libFuzzer targets for the readers of authored content (tests/fuzz/). Needs clang; everything
# is then built with the fuzzer's coverage instrumentation and the address and undefined-
# behaviour sanitizers. scripts/fuzz configures, builds and runs one target.
option(ROADWISE_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only)" OFF)
if(NOT ROADWISE_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ROADWISE_FUZZ needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14)")
endif()

set(ROADWISE_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
foreach(library platform platform_gl platform_sdl platform_sqlite platform_openal game app)
  target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link ${ROADWISE_FUZZ_FLAGS})
endforeach()

file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/fuzz_*.cpp)
foreach(source ${FUZZ_SOURCES})
  get_filename_component(target ${source} NAME_WE)
  add_executable(${target} ${source})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${ROADWISE_FUZZ_FLAGS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer ${ROADWISE_FUZZ_FLAGS})
  target_link_libraries(${target} PRIVATE app)
endforeach()
