# The browser build: the same platform, game and app code compiled with Emscripten, the web
# backends (canvas, WebGL 2, HTML5 input, localStorage) in place of SDL and SQLite, OpenAL
# through Emscripten's Web Audio implementation, and the content packed next to the wasm.
# Included from the root CMakeLists.txt when the toolchain is Emscripten; scripts/web drives it.

set(ROADWISE_WEB_DIR "${CMAKE_CURRENT_SOURCE_DIR}/web")

# The host's /usr/include must never be on the path (its libc headers are not Emscripten's), so
# the header-only libraries are copied into the build folder once.
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
foreach(folder /usr/include/nlohmann /usr/include/glm)
  get_filename_component(name ${folder} NAME)
  if(NOT EXISTS "${web_headers}/${name}")
    file(COPY ${folder} DESTINATION ${web_headers})
  endif()
endforeach()
file(COPY /usr/include/stb/stb_truetype.h DESTINATION ${web_headers})

# Content errors are exceptions caught where they are reported, as on the desktop; Emscripten
# leaves catching off unless asked.
set(web_flags -Wno-deprecated-experimental-coroutine -fexceptions)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/backends/")
add_library(platform STATIC ${PLATFORM_SOURCES})
target_include_directories(platform PUBLIC src)
target_include_directories(platform SYSTEM PUBLIC ${ROADWISE_WEB_DIR}/include ${web_headers})
# Content is preloaded into the virtual file system at /content.
target_compile_definitions(platform PUBLIC ROADWISE_CONTENT_DIR="/content")
target_compile_options(platform PUBLIC ${web_flags})

set(ROADWISE_BACKEND_GATE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/cmake/backend_gate")
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS
  src/platform/backends/web_*.cpp src/platform/backends/openal_*.cpp
  src/platform/backends/gl_api.cpp src/platform/backends/gl_renderer.cpp
  src/platform/backends/gl_shaders.cpp)
add_library(platform_web STATIC ${WEB_BACKEND_SOURCES})
target_include_directories(platform_web PUBLIC ${ROADWISE_BACKEND_GATE_DIR})
target_compile_definitions(platform_web PRIVATE ROADWISE_GLES=1)
target_link_libraries(platform_web PUBLIC platform)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX "/src/(platform|app)/")
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC platform)

# The web entry point, and of the app only what it shares with the desktop game.
add_executable(roadwise src/app/web_main.cpp src/app/web_game.cpp src/app/app_setup.cpp
  src/app/game_world.cpp src/app/frame_loop.cpp
  src/app/command_line.cpp)
target_link_libraries(roadwise PRIVATE game platform_web)

# The content as the page gets it: the fonts cut down to the characters the game shows and the
# editors' notes left out (web/pack_content.py).
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS content/*)
file(GLOB_RECURSE web_text_sources CONFIGURE_DEPENDS src/*.cpp src/*.h)
set(web_packed "${CMAKE_BINARY_DIR}/web-content")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${web_packed}.stamp
  COMMAND ${Python3_EXECUTABLE} ${ROADWISE_WEB_DIR}/pack_content.py
    ${CMAKE_CURRENT_SOURCE_DIR}/content ${web_packed} --text ${CMAKE_CURRENT_SOURCE_DIR}/src
  COMMAND ${CMAKE_COMMAND} -E touch ${web_packed}.stamp
  DEPENDS ${ROADWISE_WEB_DIR}/pack_content.py ${web_content} ${web_text_sources}
  COMMENT "Packing the browser's content")
add_custom_target(web_content DEPENDS ${web_packed}.stamp)
add_dependencies(roadwise web_content)
set_target_properties(roadwise PROPERTIES OUTPUT_NAME roadwise SUFFIX ".js")
set(web_link -fexceptions
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_roadwise_status]
  -sEXPORTED_RUNTIME_METHODS=[UTF8ToString]
  -lopenal
  "SHELL:--preload-file ${web_packed}@/content")
target_link_options(roadwise PRIVATE ${web_link})
set_property(TARGET roadwise APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html)
set_property(TARGET roadwise APPEND PROPERTY LINK_DEPENDS ${web_packed}.stamp)

# The page that loads it, next to the wasm and the data.
add_custom_command(TARGET roadwise POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ROADWISE_WEB_DIR}/index.html
    $<TARGET_FILE_DIR:roadwise>/index.html)

# The content path check in the browser build's file system, on the packed content; node runs
# it (scripts/web --test).
add_executable(roadwise_web_paths web/content_paths_check.cpp)
target_link_libraries(roadwise_web_paths PRIVATE platform)
set_target_properties(roadwise_web_paths PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_options(roadwise_web_paths PRIVATE -fexceptions -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  -sALLOW_MEMORY_GROWTH=1 "SHELL:--preload-file ${web_packed}@/content")
add_dependencies(roadwise_web_paths web_content)
set_property(TARGET roadwise_web_paths APPEND PROPERTY LINK_DEPENDS ${web_packed}.stamp)

# The packed faces against the full ones, in the browser's font engine; node runs it too.
add_executable(roadwise_web_fonts web/packed_font_check.cpp)
target_link_libraries(roadwise_web_fonts PRIVATE platform_web)
set_target_properties(roadwise_web_fonts PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_options(roadwise_web_fonts PRIVATE -fexceptions -sENVIRONMENT=node -sEXIT_RUNTIME=1
  -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--preload-file ${web_packed}@/content"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/content/fonts@/original")
add_dependencies(roadwise_web_fonts web_content)
set_property(TARGET roadwise_web_fonts APPEND PROPERTY LINK_DEPENDS ${web_packed}.stamp)
