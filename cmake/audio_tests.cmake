# The mixed sound as a player hears it: a landscape's music with an engine running, rendered
# through the loopback device to a WAV, with room left below full scale.
add_test(NAME render_audio_preview
  COMMAND roadwise --render-audio ${CMAKE_CURRENT_BINARY_DIR}/render_audio.wav --seconds 3
                   --preview Valley --seed 1)
set_tests_properties(render_audio_preview PROPERTIES
  LABELS system
  TIMEOUT 120
  PASS_REGULAR_EXPRESSION "peak_dbfs: -[1-9]"
  FAIL_REGULAR_EXPRESSION "peak_sample: (0|3276[0-9])\n")

# A run in every landscape, rendered as a player hears it, mixes no more than 3 dB above the
# main screen and keeps headroom below full scale. Each render is a process of its own.
add_test(NAME render_audio_run_mix
  COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise>
                           -DOUT=${CMAKE_CURRENT_BINARY_DIR}/run_mix
                           -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/audio_mix_check.cmake)
set_tests_properties(render_audio_run_mix PROPERTIES LABELS system TIMEOUT 300)
