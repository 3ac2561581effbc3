# Runs the installed game from another folder with no content folder named in the environment
# and checks that it reads the content installed beside it, not the source tree the build came
# from: a file added to the installed copy only must show up in its report.
#   cmake -DPREFIX=<install prefix> -P check_installed.cmake
set(game "${PREFIX}/bin/roadwise")
set(content "${PREFIX}/share/roadwise/content")
foreach(needed "${game}" "${content}/strings.csv" "${PREFIX}/share/applications/roadwise.desktop"
        "${PREFIX}/share/icons/hicolor/scalable/apps/roadwise.svg")
  if(NOT EXISTS "${needed}")
    message(FATAL_ERROR "not installed: ${needed}")
  endif()
endforeach()

function(check_content expect_ok pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ROADWISE_CONTENT_DIR "${game}" --check-content
    WORKING_DIRECTORY / OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT "${output}${errors}" MATCHES "${pattern}")
    message(FATAL_ERROR "expected ${pattern}, got:\n${output}${errors}")
  endif()
  if(expect_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "the installed content fails its check:\n${output}${errors}")
  endif()
endfunction()

check_content(TRUE "content ok: [0-9]+ files")
set(marker "${content}/templates/installed_only_probe.json")
file(WRITE "${marker}" "{ not json")
check_content(FALSE "templates/installed_only_probe.json")
file(REMOVE "${marker}")
