# pav_lowest_windows(TARGET XP|VISTA)
# Writes the lowest Windows that TARGET runs on into its PE header, in both the operating
# system and the subsystem version fields: Windows XP is 5.1 for x86 and 5.2 for x64 (its
# x64 edition), Vista 6.0. An older Windows then refuses to load the file instead of failing
# on an import it lacks; the lowest_windows_test holds every import to what the header says.
# MinGW's linker only: an MSVC build keeps its linker's own values (untried).
function(pav_lowest_windows target windows)
  if(NOT MINGW)
    return()
  endif()
  if(windows STREQUAL "XP" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(version 5 2)
  elseif(windows STREQUAL "XP")
    set(version 5 1)
  elseif(windows STREQUAL "VISTA")
    set(version 6 0)
  else()
    message(FATAL_ERROR "pav_lowest_windows: ${windows} is not XP or VISTA")
  endif()
  list(GET version 0 major)
  list(GET version 1 minor)
  target_link_options(${target} PRIVATE
    "LINKER:--major-os-version,${major},--minor-os-version,${minor}"
    "LINKER:--major-subsystem-version,${major},--minor-subsystem-version,${minor}")
endfunction()
