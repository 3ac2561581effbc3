# The fill-rate ceiling (bench/tools/fill_ceiling.cpp) beside `roadwise --bench-frames`:
#   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 build/normal/roadwise_fill_ceiling --width 1280 --height 720
add_executable(roadwise_fill_ceiling bench/tools/fill_ceiling.cpp)
target_link_libraries(roadwise_fill_ceiling PRIVATE app)

add_test(NAME fill_ceiling_reports_every_figure
  COMMAND roadwise_fill_ceiling --frames 5 --width 320 --height 200)
set_tests_properties(fill_ceiling_reports_every_figure PROPERTIES LABELS system
  ENVIRONMENT_MODIFICATION "SDL_VIDEODRIVER=set:offscreen;ASAN_OPTIONS=string_append::detect_leaks=0"
  PASS_REGULAR_EXPRESSION "clear_fps: [0-9.]+\nquads_fps: [0-9.]+\nveil_fps: [0-9.]+")
