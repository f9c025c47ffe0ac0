# Import libraries for hosts that link PavLum_DD7.dll rather than load it, in lib/:
#   libPavLum_DD7.dll.a  for MinGW, written by the linker with the DLL
#   PavLum_DD7.def       the exports by name and ordinal, for a host's own library tool
#   PavLum_DD7.lib       for MSVC-style linkers, made from that .def (target pav_msvc_import_library)
set(PAV_IMPORT_LIBRARY_DIR ${CMAKE_BINARY_DIR}/lib)
set_target_properties(PavLum_DD7 PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${PAV_IMPORT_LIBRARY_DIR})

# The module's .def exports some hooks as Name=Function, which a library tool would
# read as an import of Function: the host's copy keeps the names and ordinals only.
set(pav_module_def ${PROJECT_SOURCE_DIR}/plugin/module/PavLum_DD7.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pav_module_def})
file(READ ${pav_module_def} pav_host_def)
string(REGEX REPLACE "([A-Za-z0-9_]+)=[A-Za-z0-9_]+" "\\1" pav_host_def "${pav_host_def}")
file(GENERATE OUTPUT ${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.def CONTENT "${pav_host_def}")

if(NOT PAV_LLVM_DLLTOOL)
  if(pav_with_tools)
    message(FATAL_ERROR "llvm-dlltool was not found; it makes lib/PavLum_DD7.lib for MSVC-style linkers "
                        "(Debian: apt-get install llvm). To build the DLL alone, configure with "
                        "-DPAV_BUILD_TOOLS=OFF -DBUILD_TESTING=OFF.")
  endif()
  message(STATUS "llvm-dlltool not found: no lib/PavLum_DD7.lib")
else()
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(pav_dlltool_machine i386:x86-64)
  else()
    set(pav_dlltool_machine i386)
  endif()
  add_custom_command(
    OUTPUT ${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.lib
    COMMAND ${PAV_LLVM_DLLTOOL} -m ${pav_dlltool_machine} -d ${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.def
            -l ${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.lib
    DEPENDS ${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.def
    COMMENT "Import library for MSVC-style linkers: lib/PavLum_DD7.lib"
    VERBATIM)
  add_custom_target(pav_msvc_import_library ALL DEPENDS ${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.lib)
endif()
