# pav_split_debug_info(MODULE [COMPILED library ...])
# A Release build ships MODULE stripped and keeps its debug information beside it, so
# a crash in a host can still be read against the exact build. MinGW: MODULE's file
# name plus ".debug", which the stripped file names in a .gnu_debuglink section (gdb
# follows it). MSVC: a PDB. The libraries linked into MODULE are compiled with debug
# information too. Debug information does not change the code that is generated.
# MinGW: the debug information names the sources as /PavLum_DD7/<path in the
# repository> and the build folder as /PavLum_DD7/build, whichever folders were used
# (gdb: set substitute-path /PavLum_DD7 <checkout>), and every header time written is
# PAV_SOURCE_DATE_EPOCH's, so that one commit always gives the same bytes.
include(${CMAKE_CURRENT_LIST_DIR}/PavSourceDateEpoch.cmake)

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
    # GCC tries the later map first: the build folder may lie inside the sources.
    foreach(target IN ITEMS ${module} ${ARG_COMPILED})
      target_compile_options(${target} PRIVATE $<${release}:-g>
        -ffile-prefix-map=${PROJECT_SOURCE_DIR}=/PavLum_DD7 -ffile-prefix-map=${PROJECT_BINARY_DIR}=/PavLum_DD7/build)
    endforeach()
    # objcopy and strip write the current time into the PE header unless told this one.
    set(stamped ${CMAKE_COMMAND};-E;env;SOURCE_DATE_EPOCH=${PAV_SOURCE_DATE_EPOCH})
    set_property(TARGET ${module} APPEND PROPERTY LINK_DEPENDS ${PAV_SOURCE_DATE_EPOCH_FILE})
    set(file $<TARGET_FILE_NAME:${module}>)
    add_custom_command(TARGET ${module} POST_BUILD
      COMMAND "$<${release}:${stamped};${CMAKE_OBJCOPY};--only-keep-debug;${file};${file}.debug>"
      COMMAND "$<${release}:${stamped};${CMAKE_STRIP};--strip-all;${file}>"
      COMMAND "$<${release}:${stamped};${CMAKE_OBJCOPY};--add-gnu-debuglink=${file}.debug;${file}>"
      WORKING_DIRECTORY $<TARGET_FILE_DIR:${module}>
      COMMAND_EXPAND_LISTS VERBATIM)
  endif()
endfunction()
