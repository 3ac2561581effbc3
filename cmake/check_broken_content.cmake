# Copies the shipped content, breaks it in three places of three kinds, and expects
# `roadwise --check-content` on the copy to name each with its file and JSON pointer, to go on
# past the first, and to exit 1.
file(REMOVE_RECURSE "${COPY}")
file(COPY "${CONTENT}/" DESTINATION "${COPY}")

function(break_file file from to)
  file(READ "${COPY}/${file}" text)
  string(FIND "${text}" "${from}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${file} no longer holds ${from}; pick another fault to inject")
  endif()
  string(SUBSTRING "${text}" 0 ${at} head)
  string(LENGTH "${from}" length)
  math(EXPR rest "${at} + ${length}")
  string(SUBSTRING "${text}" ${rest} -1 tail)
  file(WRITE "${COPY}/${file}" "${head}${to}${tail}")
endfunction()

break_file(templates/road/segment_manager.json "\"StartingSegments\": 7" "\"StartingSegments\": 1000000000")
break_file(catalogue/forest.json "\"theme\": \"Forest\"" "\"theme\": 4")
file(WRITE "${COPY}/templates/road/follower.json" [[
{"name": "Follower", "children": [{"name": "Body"}],
 "components": [{"type": "CameraScript", "followedTransform": "Body/Typo"}]}
]])

execute_process(COMMAND ${CMAKE_COMMAND} -E env "ROADWISE_CONTENT_DIR=${COPY}" "${ROADWISE}" --check-content
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
message("${output}${errors}")

set(expected
  "error: templates/road/segment_manager.json: /components/0/StartingSegments: expected an integer from 3 to 64"
  "error: catalogue/forest.json: /segments/[a-z_]+/theme: expected one of: Forest, City, Valley, Village, found number 4"
  "error: templates/road/follower.json: /components/0/followedTransform: no object at \"Body/Typo\""
  "content broken: 3 errors in [0-9]+ files")
foreach(line ${expected})
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "missing from the report: ${line}")
  endif()
endforeach()
if(NOT result EQUAL 1)
  message(FATAL_ERROR "exit code ${result}, expected 1")
endif()
