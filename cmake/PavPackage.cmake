# The release package: `cmake --build BUILD --target package` writes
# PavLum_DD7-<version>-win32.zip with
#   bin/       the DLL (stripped in Release), its debug information, and pavhost.exe
#              and pavscan.exe when the tools are built
#   include/   the public header
#   examples/  the example host's source
#   README.md, LICENSE
install(PROGRAMS $<TARGET_FILE:PavLum_DD7> DESTINATION bin)
if(MSVC)
  install(FILES $<TARGET_PDB_FILE:PavLum_DD7> DESTINATION bin CONFIGURATIONS Release)
elseif(MINGW)
  install(FILES $<TARGET_FILE:PavLum_DD7>.debug DESTINATION bin CONFIGURATIONS Release)
endif()
if(TARGET pavhost)
  install(TARGETS pavhost pavscan RUNTIME DESTINATION bin)
endif()
install(FILES include/PavLum_DD7.h DESTINATION include)
install(FILES examples/minimal_host.c DESTINATION examples)
install(FILES README.md LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The PavLum_DD7 developers")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
# The tools ship stripped as well; the DLL is stripped already, its debug information kept.
set(CPACK_STRIP_FILES ON)
include(CPack)
