# Passes when the MSVC-style import library imports each export of the module's .def, and
# nothing else, under the symbols an MSVC linker looks for (SYMBOL_PREFIX: "_" on x86) and
# with the name type that gives the DLL's undecorated name (NAME_TYPE: noprefix on x86).
#   cmake -DREADOBJ=llvm-readobj -DLIBRARY=lib/PavLum_DD7.lib -DMODULE_DEF=plugin/module/PavLum_DD7.def
#         -DSYMBOL_PREFIX=_ -DNAME_TYPE=noprefix -P msvc_import_library_check.cmake
execute_process(COMMAND ${READOBJ} --coff-imports ${LIBRARY} OUTPUT_VARIABLE imports RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READOBJ} cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "Symbol: [^\n]+" symbols "${imports}")
string(REGEX MATCHALL "Name type: [^\n]+" name_types "${imports}")

file(STRINGS ${MODULE_DEF} export_lines REGEX "@[0-9]+")
set(problems)
foreach(line IN LISTS export_lines)
  string(REGEX MATCH "^[ \t]*([A-Za-z0-9_]+)" name "${line}")
  set(name ${SYMBOL_PREFIX}${CMAKE_MATCH_1})
  foreach(symbol ${name} __imp_${name})
    list(FIND symbols "Symbol: ${symbol}" found)
    if(found EQUAL -1)
      list(APPEND problems "no symbol ${symbol}")
    endif()
  endforeach()
endforeach()

list(LENGTH export_lines export_count)
list(LENGTH symbols symbol_count)
math(EXPR expected_symbol_count "2 * ${export_count}")
if(NOT symbol_count EQUAL expected_symbol_count)
  list(APPEND problems "${symbol_count} symbols for ${export_count} exports")
endif()
list(REMOVE_ITEM name_types "Name type: ${NAME_TYPE}")
if(name_types)
  list(APPEND problems "imports not of name type ${NAME_TYPE}: ${name_types}")
endif()

if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "${LIBRARY}:\n  ${problems}")
endif()
message(STATUS "${LIBRARY}: ${export_count} exports as ${SYMBOL_PREFIX}Name and __imp_${SYMBOL_PREFIX}Name")
