# pavhost run as its users run it: its check passes on the plug-in, names the one
# fault of a stand-in, and refuses bad arguments, bad scenario files, a capture folder
# it cannot write into, and a missing or damaged DLL in one line.
add_subdirectory(standin)

# pav_add_pavhost_test(NAME EXIT status [STDOUT regex] [STDERR regex] [SCREEN] [DIR folder]
#                      [EMPTY_DIR folder] [JSON_LINES file] [FIXTURES fixture ...] ARGS ...)
# DIR: the folder pavhost runs in (default: this build folder); EMPTY_DIR, JSON_LINES: see pavhost_run.cmake;
# FIXTURES: more fixtures the test needs besides the Wine prefix.
function(pav_add_pavhost_test name)
  cmake_parse_arguments(ARG "SCREEN" "EXIT;STDOUT;STDERR;DIR;EMPTY_DIR;JSON_LINES" "ARGS;FIXTURES" ${ARGN})
  # One -D value holding the whole list: the semicolons must outlive add_test's splitting.
  string(REPLACE ";" "$<SEMICOLON>" arguments "${ARG_ARGS}")
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND}
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" "-DPROGRAM=$<TARGET_FILE:pavhost>" "-DARGS=${arguments}"
    "-DEXIT=${ARG_EXIT}" "-DSTDOUT=${ARG_STDOUT}" "-DSTDERR=${ARG_STDERR}" "-DEMPTY_DIR=${ARG_EMPTY_DIR}"
    "-DJSON_LINES=${ARG_JSON_LINES}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/pavhost_run.cmake
    WORKING_DIRECTORY ${ARG_DIR})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "wine_prefix;${ARG_FIXTURES}" TIMEOUT 120)
  if(ARG_SCREEN)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK screen)
  endif()
endfunction()

pav_add_pavhost_test(pavhost_check_passes_on_plugin SCREEN
  EXIT 0
  STDOUT "\ncheck: results, codes in order, surfaces and display mode kept, holds within -5 ms/\\+100 ms on a surface, -5 ms/\\+250 ms in the overlay window\r?\ncheck passed: 21 calls\r?\n$"
  ARGS --check)

# The check's tolerance of a hold, by where it is shown.
pav_add_test(pavhost_call_check_test
  SOURCES pavhost/call_check_test.cpp
  LIBRARIES pavhost_parts pav_core)

# --target stretched and fullscreen: surface B reaches the screen scaled, the plug-in's
# Lock and GetDC never meet the presenter, and the check passes on what the screen shows.
pav_add_test(pavhost_stretch_presenter_test SCREEN
  SOURCES pavhost/stretch_presenter_test.cpp
  LIBRARIES pavhost_parts)

# The check of the host's surfaces and display mode: what it names and when, and a real
# loss, a full-screen host's activation taken by another thread's window.
pav_add_test(pavhost_surface_survival_test SCREEN
  SOURCES pavhost/surface_survival_test.cpp
  LIBRARIES pavhost_parts)

# Every hook of the default scenario returns ResultOk by the hooks' rules, which the check
# compares each result with; the codes are read back from the stretched screen.
pav_add_pavhost_test(pavhost_check_passes_stretched SCREEN
  EXIT 0
  STDOUT "surface B: offscreen 640x360 32-bit, stretched across the screen every 16 ms\r?\n.* ResultOk .*stretched screen: start at .*stretched screen: stop at .*\ncheck: [^\n]*, 16 ms more either way on the stretched screen\r?\ncheck passed: 21 calls\r?\n$"
  ARGS --target stretched --check)
# Its presenter is a thread that other tests' load can hold back past the check's 16 ms.
set_tests_properties(pavhost_check_passes_stretched PROPERTIES RUN_SERIAL TRUE)

# The same in DirectDraw's exclusive full-screen mode with a flipping chain: the codes on
# surface B are read back from the flipped screen, the interlace hooks' overlay window
# from the screen above it, and the host's surfaces and display mode outlive every call.
pav_add_pavhost_test(pavhost_check_passes_fullscreen SCREEN
  EXIT 0
  STDOUT "surface B: offscreen 640x360 32-bit, stretched into the full-screen back buffer and flipped every 16 ms\r?\n.* ResultOk .*stretched screen: start at .*stretched screen: stop at .* screen: interlace at .* screen: stop at .*\ncheck: results, codes in order, surfaces and display mode kept, [^\n]*, 16 ms more either way on the stretched screen\r?\ncheck passed: 21 calls\r?\n$"
  ARGS --target fullscreen --check)
set_tests_properties(pavhost_check_passes_fullscreen PROPERTIES RUN_SERIAL TRUE)

# The stand-in's PrePause shows nothing: that call, and only that one, is named.
pav_add_pavhost_test(pavhost_check_names_standin_fault SCREEN
  EXIT 1
  STDOUT "holds within [^\n]*\ncheck failed: call 16 PrePause slot 0: expected stop code 500 ms, saw none\r?\n$"
  ARGS --dll PavLum_DD7_standin.dll --check)

# --json: every line is of a kind docs/json.md describes, with its fields and their types;
# the calls include a PreQueue (its value's fields) and codes seen (the sightings). The
# plug-in is named as the search beside pavhost.exe finds it, a path without backslashes.
pav_add_pavhost_test(pavhost_json_matches_its_description SCREEN
  EXIT 0
  STDOUT "^{\"kind\":\"call\",\"number\":1,.*\n{\"kind\":\"summary\",[^\n]*\"check\":\"passed\"[^\n]*}\r?\n$"
  JSON_LINES ${CMAKE_CURRENT_BINARY_DIR}/pavhost_json_lines.jsonl
  ARGS --dll PavLum_DD7.dll --json --check --call "PostInitialize 0" --call "PostStart 0" --call "PreQueue 7" --call "PrePause 0")

# --version and --help stand alone; --help lists every option from the one table.
pav_add_pavhost_test(pavhost_prints_version
  EXIT 0
  STDOUT "^pavhost \\(PavLum_DD7\\) ${PROJECT_VERSION}\r?\n$"
  ARGS --version)
pav_add_pavhost_test(pavhost_help_lists_every_option
  EXIT 0
  STDOUT "^usage: pavhost .*  --dll PATH .*  --target KIND .*  --call .*  --scenario FILE .*  --check .*  --capture DIR .*  --json .*  --help .*  --version .*Exit status: 0 done"
  ARGS --help)
pav_add_pavhost_test(pavhost_refuses_help_with_other_options
  EXIT 2
  STDOUT "^$"
  STDERR "^pavhost: --help stands alone \\(pavhost --help for usage\\)$"
  ARGS --check --help)
pav_add_pavhost_test(pavhost_refuses_unknown_option
  EXIT 2
  STDOUT "^$"
  STDERR "^pavhost: unknown option \"--loud\" \\(pavhost --help for usage\\)$"
  ARGS --check --loud)

pav_add_pavhost_test(pavhost_refuses_unknown_target
  EXIT 2
  STDOUT "^$"
  STDERR "^pavhost: --target takes offscreen, screen, stretched or fullscreen, not \"window\" \\(pavhost --help for usage\\)$"
  ARGS --target window --check)

pav_add_pavhost_test(pavhost_refuses_call_without_slot
  EXIT 2
  STDERR "^pavhost: --call .*PostStart takes SLOT .*--help for usage"
  ARGS --call PostStart --check)

pav_add_pavhost_test(pavhost_reports_missing_dll
  EXIT 1
  STDERR "^pavhost: cannot load no_such_plugin.dll "
  ARGS --dll no_such_plugin.dll --check)

# The plug-in built for the other architecture (scripts/test.sh builds both and names each
# to the other): refused before loading, in one line naming both kinds.
if(PAV_OTHER_ARCHITECTURE_DLL)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(kinds "a 32-bit DLL; this pavhost.exe is 64-bit")
  else()
    set(kinds "a 64-bit DLL; this pavhost.exe is 32-bit")
  endif()
  pav_add_pavhost_test(pavhost_refuses_dll_of_other_architecture
    EXIT 1
    STDOUT "^$"
    STDERR "^pavhost: .*PavLum_DD7\\.dll is ${kinds}$"
    ARGS --dll ${PAV_OTHER_ARCHITECTURE_DLL} --check)
endif()

# The scenario files are tests/pavhost/*.txt, kept byte for byte (tests/pavhost/.gitattributes);
# pavhost runs in tests/, so that the messages name them as pavhost/NAME.txt. (The NUL's
# file is nul_byte.txt: to Windows, nul.txt is the null device, which reads as empty.)
set(scenarios_dir ${CMAKE_CURRENT_SOURCE_DIR})

# Read as Notepad saves a file, a byte-order mark and CR LF, the last line without its end.
pav_add_pavhost_test(pavhost_reads_scenario_bom_crlf SCREEN DIR ${scenarios_dir}
  EXIT 0
  STDOUT "\ncheck passed: 4 calls\r?\n$"
  ARGS --check --scenario pavhost/bom_crlf_calls.txt)

# Scenarios refused before the plug-in is loaded: exit 2, one line naming the file (and
# the line), nothing on stdout. Each case: name, scenario, the line on stderr (a regular
# expression, "pavhost: " and " (pavhost --help for usage)" around it). No "[" in them:
# CMake would take it for a bracket and join the list's items.
set(bad_scenarios
  empty            pavhost/empty.txt             "nothing to check: scenario pavhost/empty.txt has no calls"
  comments         pavhost/comments.txt          "nothing to check: scenario pavhost/comments.txt has no calls"
  bom_comments     pavhost/bom_comments_crlf.txt "nothing to check: scenario pavhost/bom_comments_crlf.txt has no calls"
  missing          pavhost/no_such_file.txt      "cannot read scenario pavhost/no_such_file.txt: No such file or directory"
  folder           pavhost                       "cannot read scenario pavhost: it is a folder, not a file"
  nul              pavhost/nul_byte.txt          "pavhost/nul_byte.txt line 3: control character \\\\x00 at column 12: \"PostStart 0\\\\x00\""
  escape           pavhost/escape_in_comment.txt "pavhost/escape_in_comment.txt line 3: control character \\\\x1b at column 3: \"# \\\\x1b.31mred\\\\x1b.0m\""
  lone_cr          pavhost/lone_cr.txt           "pavhost/lone_cr.txt line 1: control character \\\\x0d at column 11: \"PreStart 0\\\\x0dPostStart 0\""
  tab              pavhost/tab.txt               "pavhost/tab.txt line 1: control character \\\\x09 at column 9: \"PreStart\\\\x090\""
  del              pavhost/del.txt               "pavhost/del.txt line 1: control character \\\\x7f at column 11: \"PreStart 0\\\\x7f\""
  bom_in_line_2    pavhost/bom_in_line_2.txt     "pavhost/bom_in_line_2.txt line 2: unknown hook \"\\\\xef\\\\xbb\\\\xbfPreStart\""
)
if(CMAKE_HOST_UNIX AND CMAKE_CROSSCOMPILING_EMULATOR AND EXISTS /proc/self/mem)
  # Opened, but its first read fails: Wine's own memory at address 0 is not mapped.
  list(APPEND bad_scenarios
    read_error     /proc/self/mem                "cannot read scenario /proc/self/mem to its end: .* after 0 bytes")
endif()
while(bad_scenarios)
  list(POP_FRONT bad_scenarios case scenario message)
  pav_add_pavhost_test(pavhost_refuses_scenario_${case} DIR ${scenarios_dir}
    EXIT 2
    STDOUT "^$"
    STDERR "^pavhost: ${message} \\(pavhost --help for usage\\)$"
    ARGS --check --scenario ${scenario})
endwhile()

# A capture folder that pavhost cannot write into is refused before the plug-in is
# loaded, so no hook runs: exit 2, one line, nothing on stdout. Name, folder, message.
set(bad_capture_folders
  missing          pavhost/no_such_folder        "no such folder"
  file             pavhost/empty.txt             "not a folder"
)
if(CMAKE_HOST_UNIX AND CMAKE_CROSSCOMPILING_EMULATOR AND IS_DIRECTORY /proc)
  # Not writable even by root, which any folder is to a test run as root.
  list(APPEND bad_capture_folders
    read_only      /proc                         "cannot create a file in it \\(error [0-9]+\\)")
endif()
while(bad_capture_folders)
  list(POP_FRONT bad_capture_folders case folder message)
  pav_add_pavhost_test(pavhost_refuses_capture_${case} DIR ${scenarios_dir}
    EXIT 2
    STDOUT "^$"
    STDERR "^pavhost: --capture ${folder}: ${message} \\(pavhost --help for usage\\)$"
    ARGS --check --capture ${folder})
endwhile()

# A folder it can write into: the probe file is gone again, and a call that shows no code
# leaves no capture.
pav_add_pavhost_test(pavhost_capture_probe_leaves_nothing SCREEN
  EXIT 0
  EMPTY_DIR ${CMAKE_CURRENT_BINARY_DIR}/pavhost_capture_probe
  STDOUT "\ncheck passed: 1 calls\r?\n$"
  ARGS --check --call "PreStart 0" --capture ${CMAKE_CURRENT_BINARY_DIR}/pavhost_capture_probe)

# Copies of the plug-in with one field of the export table damaged (tests/standin/
# damage_exports.cpp): refused with exit 1 and one line naming what lies where, never a
# crash. Name, damage, message after "pavhost: DLL: " (a regular expression).
set(damaged_dlls_dir ${CMAKE_CURRENT_BINARY_DIR}/damaged_dlls)
file(MAKE_DIRECTORY ${damaged_dlls_dir})
set(outside_image "lies outside its image \\(SizeOfImage 0x[0-9A-F]+\\)")
set(damaged_dlls
  directory_outside      directory-outside      "its export directory \\(RVA 0x[0-9A-F]+, [0-9]+ bytes\\) ${outside_image}"
  directory_too_long     directory-too-long     "its export directory \\(RVA 0x[0-9A-F]+, [0-9]+ bytes\\) ${outside_image}"
  names_outside          names-outside          "its export name pointer array \\(RVA 0x[0-9A-F]+, 16 entries\\) ${outside_image}"
  ordinals_outside       ordinals-outside       "its export name ordinal array \\(RVA 0x[0-9A-F]+, 16 entries\\) ${outside_image}"
  functions_outside      functions-outside      "its export address array \\(RVA 0x[0-9A-F]+, 16 entries\\) ${outside_image}"
  name_outside           name-outside           "its export name 1 of 16 \\(RVA 0x[0-9A-F]+\\) ${outside_image}"
  name_count_wraps       name-count-wraps       "its export name pointer array \\(RVA 0x[0-9A-F]+, 1073741825 entries\\) ${outside_image}"
  ordinal_past_functions ordinal-past-functions "its export name 1 of 16 \\(\"Pav_DD7Configure\"\\) has the address index 16, past the 16 entries of its export address array"
)
set(damage_arguments "")
while(damaged_dlls)
  list(POP_FRONT damaged_dlls case damage message)
  set(dll ${damaged_dlls_dir}/PavLum_DD7_${case}.dll)
  list(APPEND damage_arguments ${dll} ${damage})
  string(REPLACE "." "\\." dll_pattern "${dll}")
  pav_add_pavhost_test(pavhost_refuses_dll_${case}
    FIXTURES damaged_dlls
    EXIT 1
    STDOUT "^$"
    STDERR "^pavhost: ${dll_pattern}: ${message}$"
    ARGS --dll ${dll} --check)
endwhile()
# Every copy in one run of the damaging tool: one Wine start, not one a copy.
add_test(NAME pavhost_damage_dlls COMMAND pav_damage_exports $<TARGET_FILE:PavLum_DD7> ${damage_arguments})
set_tests_properties(pavhost_damage_dlls PROPERTIES FIXTURES_REQUIRED wine_prefix FIXTURES_SETUP damaged_dlls TIMEOUT 120)
