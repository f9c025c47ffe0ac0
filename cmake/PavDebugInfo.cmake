# pav_split_debug_info(MODULE [COMPILED library ...])
# A Release build ships MODULE stripped and keeps its debug information beside it, so
# a crash in a host can still be read against the exact build. MinGW: MODULE's file
# name plus ".debug", which the stripped file names in a .gnu_debuglink section (gdb
# follows it). MSVC: a PDB. The libraries linked into MODULE are compiled with debug
# information too. Debug information does not change the code that is generated.
function(pav_split_debug_info module)
  cmake_parse_arguments(ARG "" "" "COMPILED" ${ARGN})
  set(release $<CONFIG:Release>)
  if(MSVC)
    foreach(target IN ITEMS ${module} ${ARG_COMPILED})
      target_compile_options(${target} PRIVATE $<${release}:/Zi>)
    endforeach()
    # /DEBUG alone turns off the removal of unreferenced code and identical folding.
    target_link_options(${module} PRIVATE "$<${release}:/DEBUG;/OPT:REF;/OPT:ICF>")
  elseif(MINGW)
    foreach(target IN ITEMS ${module} ${ARG_COMPILED})
      target_compile_options(${target} PRIVATE $<${release}:-g>)
    endforeach()
    set(file $<TARGET_FILE_NAME:${module}>)
    add_custom_command(TARGET ${module} POST_BUILD
      COMMAND "$<${release}:${CMAKE_OBJCOPY};--only-keep-debug;${file};${file}.debug>"
      COMMAND "$<${release}:${CMAKE_STRIP};--strip-all;${file}>"
      COMMAND "$<${release}:${CMAKE_OBJCOPY};--add-gnu-debuglink=${file}.debug;${file}>"
      WORKING_DIRECTORY $<TARGET_FILE_DIR:${module}>
      COMMAND_EXPAND_LISTS VERBATIM)
  endif()
endfunction()
