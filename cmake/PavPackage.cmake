# The release package: `cmake --build BUILD --target package` writes
# PavLum_DD7-<version>-win32.zip from an x86 build and PavLum_DD7-<version>-win64.zip
# from an x64 one, each one folder of the same name holding
#   bin/       the DLL (stripped in Release), its debug information, and pavhost.exe
#              and pavscan.exe, stripped, when the tools are built
#   include/   the public header and its version header
#   lib/       the import libraries for MinGW and MSVC and the module-definition file
#   examples/  the example host's source
#   docs/      the hosts guide and the tools' JSON Lines
#   README.md (packaging/README.md), CHANGELOG.md, LICENSE, THIRD-PARTY-NOTICES.txt
#   SHA256SUMS of every other file
# Two builds of one commit give the same ZIP byte for byte (packaging/write_zip.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/PavSourceDateEpoch.cmake)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(pav_package_architecture win64)
else()
  set(pav_package_architecture win32)
endif()

# The strip at install writes a time into each tool's PE header: the commit's.
install(CODE "set(ENV{SOURCE_DATE_EPOCH} ${PAV_SOURCE_DATE_EPOCH})")
install(PROGRAMS $<TARGET_FILE:PavLum_DD7> DESTINATION bin)
if(MSVC)
  install(FILES $<TARGET_PDB_FILE:PavLum_DD7> DESTINATION bin CONFIGURATIONS Release)
elseif(MINGW)
  install(FILES $<TARGET_FILE:PavLum_DD7>.debug DESTINATION bin CONFIGURATIONS Release)
endif()
if(TARGET pavhost)
  install(TARGETS pavhost pavscan RUNTIME DESTINATION bin)
endif()
install(FILES include/PavLum_DD7.h ${PROJECT_BINARY_DIR}/include/PavLum_DD7_version.h DESTINATION include)
install(FILES $<TARGET_LINKER_FILE:PavLum_DD7> ${PROJECT_BINARY_DIR}/lib/PavLum_DD7.def DESTINATION lib)
# Made only where llvm-dlltool was found (always where the tools are built).
if(TARGET pav_msvc_import_library)
  install(FILES ${PROJECT_BINARY_DIR}/lib/PavLum_DD7.lib DESTINATION lib)
endif()
install(FILES examples/minimal_host.c DESTINATION examples)
install(FILES docs/hosts.md docs/json.md DESTINATION docs)
install(FILES packaging/README.md CHANGELOG.md LICENSE THIRD-PARTY-NOTICES.txt DESTINATION .)

# CPack stages the files above; the script makes the ZIP, which CPack's own ZIP
# cannot make reproducible (its entries come in the order the folder lists them).
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/write_zip.cmake)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The PavLum_DD7 developers")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${pav_package_architecture})
set(CPACK_PAV_SOURCE_DATE_EPOCH ${PAV_SOURCE_DATE_EPOCH})
# The tools ship stripped as well; the DLL is stripped already, its debug information kept.
set(CPACK_STRIP_FILES ON)
include(CPack)
