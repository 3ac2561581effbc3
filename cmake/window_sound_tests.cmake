# The windowed game opens the sound device and is heard (OpenAL Soft's wave-file driver stands
# in for a sound card).
find_program(ROADWISE_PYTHON python3)
if(ROADWISE_PYTHON)
  add_test(NAME game_window_is_heard
    COMMAND ${ROADWISE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/window_sound.py $<TARGET_FILE:roadwise>)
  set_tests_properties(game_window_is_heard PROPERTIES LABELS system TIMEOUT 300)
endif()
