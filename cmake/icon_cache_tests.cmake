# The painted icon atlas kept in the data folder between starts: made on the first start,
# remade when what is kept does not belong to today's recipes, and drawing the same starting
# screen either way.
#
# Included by the root CMakeLists.txt to add the test; run as a script (cmake -P) by it.
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  function(shoot name)
    execute_process(COMMAND "${ROADWISE}" --frames 3 --width 640 --height 360 --seed 1
      --data-dir "${WORK}/data" --screenshot "${WORK}/${name}.png"
      RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "roadwise exited with ${result}:\n${out}${err}")
    endif()
  endfunction()
  function(expect_same_picture name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first.png"
      "${WORK}/${name}.png" RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "the starting screen drawn ${name} differs from the first start's")
    endif()
  endfunction()

  shoot(first)
  shoot(from_kept_atlases)
  expect_same_picture(from_kept_atlases)
  # The menu's icons and the car pictures.
  foreach(kind icons cars)
    set(atlas "${WORK}/data/icon-cache/${kind}.atlas")
    if(NOT EXISTS "${atlas}")
      message(FATAL_ERROR "the first start kept no atlas at ${atlas}")
    endif()
    file(SIZE "${atlas}" kept)
    file(READ "${atlas}" header LIMIT 16 HEX)
    # An atlas of other recipes (another hash), then one cut short: both are painted anew.
    foreach(stale "5257494348e4f4e5331" "RWICONS1")
      file(WRITE "${atlas}" "RWICONS1${stale}")
      shoot(${kind}_after_${stale})
      expect_same_picture(${kind}_after_${stale})
      file(SIZE "${atlas}" remade)
      file(READ "${atlas}" remadeHeader LIMIT 16 HEX)
      if(NOT remade EQUAL kept OR NOT remadeHeader STREQUAL header)
        message(FATAL_ERROR "a stale ${atlas} was not remade (${remade} bytes, not ${kept})")
      endif()
    endforeach()
  endforeach()
  return()
endif()

add_test(NAME icon_atlas_is_kept_and_remade_when_stale
  COMMAND ${CMAKE_COMMAND} -DROADWISE=$<TARGET_FILE:roadwise>
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/icon_cache_test -P ${CMAKE_CURRENT_LIST_FILE})
set_tests_properties(icon_atlas_is_kept_and_remade_when_stale PROPERTIES
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0;LP_NUM_THREADS=set:2;DISPLAY=unset:;WAYLAND_DISPLAY=unset:;SDL_VIDEODRIVER=unset:"
  LABELS system TIMEOUT 300)
