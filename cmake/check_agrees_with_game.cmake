# For each damaged copy of the shipped content, `roadwise --check-content` and the game itself
# (the window's start, run headless) must agree: where the game fails or warns, the check
# reports the same file and line; where the game is fine, so is the check.
#   -DROADWISE=... -DCONTENT=... -DWORK=...
function(run_case name)
  cmake_parse_arguments(PARSE_ARGV 1 c "" "CHECK;GAME_EXIT;GAME_SAYS;ERRORS" "")
  set(copy "${WORK}/${name}/content")
  set(data "${WORK}/${name}/data")
  file(REMOVE_RECURSE "${WORK}/${name}")
  file(COPY "${CONTENT}/" DESTINATION "${copy}")
  file(MAKE_DIRECTORY "${data}")
  cmake_language(CALL damage_${name} "${copy}")

  execute_process(COMMAND ${CMAKE_COMMAND} -E env "ROADWISE_CONTENT_DIR=${copy}"
    "${ROADWISE}" --check-content
    OUTPUT_VARIABLE check ERROR_VARIABLE ignored RESULT_VARIABLE checkExit TIMEOUT 120)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "ROADWISE_CONTENT_DIR=${copy}"
    "${ROADWISE}" --headless --from-start --frames 5 --data-dir "${data}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE gameExit TIMEOUT 120)
  set(log "")
  if(EXISTS "${data}/roadwise.log")
    file(READ "${data}/roadwise.log" log)
  endif()

  if(NOT check MATCHES "${c_CHECK}")
    message(FATAL_ERROR "${name}: the check did not say \"${c_CHECK}\":\n${check}")
  endif()
  if(c_ERRORS)
    string(REGEX MATCHALL "\nerror: " found "\n${check}")
    list(LENGTH found count)
    if(NOT count EQUAL c_ERRORS)
      message(FATAL_ERROR "${name}: the check gave ${count} errors, not ${c_ERRORS}:\n${check}")
    endif()
  endif()
  if(NOT gameExit STREQUAL "${c_GAME_EXIT}")
    message(FATAL_ERROR "${name}: the game exited with ${gameExit}, not ${c_GAME_EXIT}:\n${out}${err}")
  endif()
  if(c_GAME_SAYS AND NOT "${err}${log}" MATCHES "${c_GAME_SAYS}")
    message(FATAL_ERROR "${name}: the game did not say \"${c_GAME_SAYS}\":\n${err}${log}")
  endif()
  set(expectOk FALSE)
  if(c_CHECK MATCHES "content ok")
    set(expectOk TRUE)
  endif()
  if(expectOk AND NOT checkExit EQUAL 0 OR NOT expectOk AND NOT checkExit EQUAL 1)
    message(FATAL_ERROR "${name}: the check exited with ${checkExit}:\n${check}")
  endif()
  message(STATUS "${name}: check and game agree")
endfunction()

function(damage_shipped copy)
endfunction()
function(damage_strings_empty copy)
  file(WRITE "${copy}/strings.csv" "")
endfunction()
function(damage_strings_missing copy)
  file(REMOVE "${copy}/strings.csv")
endfunction()
function(damage_strings_bad_line copy)
  file(READ "${copy}/strings.csv" text)
  file(WRITE "${copy}/strings.csv" "${text}NOT_A_STRING,x,y\n")
endfunction()
function(damage_strings_one_text_short copy)
  file(READ "${copy}/strings.csv" text)
  string(REGEX REPLACE "\nCARS,[^\n]*" "" text "${text}")
  file(WRITE "${copy}/strings.csv" "${text}")
endfunction()
function(damage_game_scene_missing copy)
  file(REMOVE "${copy}/scenes/game.json")
endfunction()
function(damage_one_sound_broken copy)
  file(WRITE "${copy}/audio/braking.sfx" "length 1\nlayer hum\n")
endfunction()

run_case(shipped CHECK "^content_dir: [^\n]*\ncontent ok: [0-9]+ files\n$" GAME_EXIT 0)
run_case(strings_empty CHECK "error: strings.csv: no English text for [0-9]+ strings" GAME_EXIT 0)
run_case(strings_missing CHECK "error: strings.csv: no such file in the content folder"
  ERRORS 1 GAME_EXIT 0 GAME_SAYS "strings.csv: no such file in the content folder")
run_case(strings_bad_line CHECK "error: strings.csv:[0-9]+: \"NOT_A_STRING\" is not the name of a string"
  ERRORS 1 GAME_EXIT 0 GAME_SAYS "strings.csv:[0-9]+: \"NOT_A_STRING\" is not the name of a string")
run_case(strings_one_text_short
  CHECK "error: strings.csv: no English text for 1 string \\(CARS\\)"
  ERRORS 2 GAME_EXIT 0)
run_case(game_scene_missing CHECK "error: scenes/game.json: no such file in the content folder"
  ERRORS 1 GAME_EXIT 1 GAME_SAYS "scenes/game.json: no such file")
# The broken clip is named twice, where it is made and where it is used; no other clip is.
run_case(one_sound_broken
  CHECK "error: audio/braking.sfx:2: unknown wave[^\n]*\nerror: [^\n]*no sound clip named \"braking\"\n"
  ERRORS 2 GAME_EXIT 1 GAME_SAYS "audio/braking.sfx:2: unknown wave")
