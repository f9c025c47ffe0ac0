# pavhost run as its users run it: its check passes on the plug-in, names the one
# fault of a stand-in, and refuses bad arguments and a missing DLL in one line.
add_subdirectory(standin)

# pav_add_pavhost_test(NAME EXIT status [STDOUT regex] [STDERR regex] [SCREEN] ARGS ...)
function(pav_add_pavhost_test name)
  cmake_parse_arguments(ARG "SCREEN" "EXIT;STDOUT;STDERR" "ARGS" ${ARGN})
  # One -D value holding the whole list: the semicolons must outlive add_test's splitting.
  string(REPLACE ";" "$<SEMICOLON>" arguments "${ARG_ARGS}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND}
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" "-DPROGRAM=$<TARGET_FILE:pavhost>" "-DARGS=${arguments}"
    "-DEXIT=${ARG_EXIT}" "-DSTDOUT=${ARG_STDOUT}" "-DSTDERR=${ARG_STDERR}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/pavhost_run.cmake)
  set(properties FIXTURES_REQUIRED wine_prefix TIMEOUT 120)
  if(ARG_SCREEN)
    list(APPEND properties RESOURCE_LOCK screen)
  endif()
  set_tests_properties(${name} PROPERTIES ${properties})
endfunction()

pav_add_pavhost_test(pavhost_check_passes_on_plugin SCREEN
  EXIT 0
  STDOUT "\ncheck passed: 21 calls\r?\n$"
  ARGS --check)

# The stand-in's PrePause shows nothing: that call, and only that one, is named.
pav_add_pavhost_test(pavhost_check_names_standin_fault SCREEN
  EXIT 1
  STDOUT "holds within [^\n]*\ncheck failed: call 16 PrePause slot 0: expected stop code 500 ms, saw none\r?\n$"
  ARGS --dll PavLum_DD7_standin.dll --check)

pav_add_pavhost_test(pavhost_refuses_call_without_slot
  EXIT 2
  STDERR "^pavhost: --call .*PostStart takes SLOT .*--help for usage"
  ARGS --call PostStart --check)

pav_add_pavhost_test(pavhost_reports_missing_dll
  EXIT 1
  STDERR "^pavhost: cannot load no_such_plugin.dll "
  ARGS --dll no_such_plugin.dll --check)
