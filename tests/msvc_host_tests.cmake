# The example host as an MSVC toolchain makes it: compiled for the MSVC ABI by clang and
# linked by lld-link, which finds the hooks in lib/PavLum_DD7.lib under MSVC's decoration
# (a leading underscore on x86). No MSVC runtime or SDK is needed: MinGW's headers and
# import libraries stand in for them, and msvc_host_entry.c for the runtime's entry point.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(msvc_target x86_64-pc-windows-msvc)
  set(msvc_architecture)
  set(msvc_link_machine /machine:x64)
  set(msvc_symbol_prefix "")
  set(msvc_name_type name)
else()
  # MinGW's compiler defines _X86_, which its headers need; its libraries carry no SafeSEH tables.
  set(msvc_target i686-pc-windows-msvc)
  set(msvc_architecture -D_X86_)
  set(msvc_link_machine /machine:x86 /safeseh:no)
  # cdecl names take a leading underscore; the DLL's name is the symbol without it.
  set(msvc_symbol_prefix _)
  set(msvc_name_type noprefix)
endif()

# Every export, not only the example's three, under the decoration MSVC uses.
add_test(NAME msvc_import_library_symbols
         COMMAND ${CMAKE_COMMAND} -DREADOBJ=${PAV_LLVM_READOBJ} -DLIBRARY=${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.lib
                 -DMODULE_DEF=${PROJECT_SOURCE_DIR}/plugin/module/PavLum_DD7.def -DSYMBOL_PREFIX=${msvc_symbol_prefix}
                 -DNAME_TYPE=${msvc_name_type} -P ${CMAKE_CURRENT_SOURCE_DIR}/msvc_import_library_check.cmake)

set(msvc_host ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/minimal_host_msvc.exe)

if(NOT PAV_CLANG OR NOT PAV_LLD_LINK)
  # The test stays and fails: a missing linker is no reason to skip it.
  set(missing_tools_script ${CMAKE_CURRENT_BINARY_DIR}/msvc_host_tools_missing.cmake)
  file(WRITE ${missing_tools_script}
       "message(FATAL_ERROR \"clang or lld-link was not found when configuring (Debian: apt-get install clang lld)\")\n")
  add_test(NAME minimal_host_msvc_example COMMAND ${CMAKE_COMMAND} -P ${missing_tools_script})
else()
  find_path(PAV_MINGW_INCLUDE_DIR ddraw.h DOC "MinGW-w64 headers, which stand in for the Windows SDK in the MSVC-ABI host" REQUIRED)
  set(msvc_host_libraries)
  foreach(library kernel32 msvcrt mingwex ddraw dxguid)
    find_library(PAV_MINGW_${library} ${library} DOC "MinGW-w64 ${library} for the MSVC-ABI host" REQUIRED)
    list(APPEND msvc_host_libraries ${PAV_MINGW_${library}})
  endforeach()

  # MinGW's headers rely on GCC's extensions, and their printf family on msvcrt.dll's.
  set(msvc_compile ${PAV_CLANG} --target=${msvc_target} ${msvc_architecture} -fgnuc-version=4.2.1
      -D__USE_MINGW_ANSI_STDIO=0 -std=c11 -Wall -Wextra -Wpedantic -Werror -Wstrict-prototypes -Wmissing-prototypes
      -isystem ${PAV_MINGW_INCLUDE_DIR} -I${PROJECT_SOURCE_DIR}/include -I${PROJECT_BINARY_DIR}/include)
  set(msvc_host_object ${CMAKE_CURRENT_BINARY_DIR}/minimal_host_msvc.obj)
  set(msvc_entry_object ${CMAKE_CURRENT_BINARY_DIR}/msvc_host_entry.obj)
  add_custom_command(
    OUTPUT ${msvc_host}
    COMMAND ${msvc_compile} -DPAVLUM_DD7_LINKED -c ${pav_example_source} -o ${msvc_host_object}
    COMMAND ${msvc_compile} -c ${CMAKE_CURRENT_SOURCE_DIR}/msvc_host_entry.c -o ${msvc_entry_object}
    COMMAND ${PAV_LLD_LINK} /nologo ${msvc_link_machine} /subsystem:console /nodefaultlib /out:${msvc_host}
            ${msvc_host_object} ${msvc_entry_object} ${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.lib ${msvc_host_libraries}
    DEPENDS ${pav_example_source} ${CMAKE_CURRENT_SOURCE_DIR}/msvc_host_entry.c ${PROJECT_SOURCE_DIR}/include/PavLum_DD7.h
            ${PROJECT_BINARY_DIR}/include/PavLum_DD7_version.h ${PAV_IMPORT_LIBRARY_DIR}/PavLum_DD7.lib
    COMMENT "MSVC-style example host: minimal_host_msvc.exe"
    VERBATIM)
  add_custom_target(minimal_host_msvc ALL DEPENDS ${msvc_host})
  # It runs beside the DLL it imports.
  add_dependencies(minimal_host_msvc pav_msvc_import_library PavLum_DD7)
  pav_example_test(minimal_host_msvc_example ${msvc_host})
endif()
