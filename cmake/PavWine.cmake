# The cross tests run under Wine; each architecture under a prefix of its own kind.
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(WINE_ARCH win64)
  # Debian keeps the 64-bit loader out of PATH; /usr/bin/wine prefers the 32-bit one.
  find_program(WINE_LOADER NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(wine_server_name wineserver64)
else()
  set(WINE_ARCH win32)
  find_program(WINE_LOADER NAMES wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(wine_server_name wineserver32)
endif()
# The server of the prefix's own kind: with both installed, Debian's wineserver would
# serve a 32-bit prefix with the 64-bit one.
find_program(WINE_SERVER NAMES ${wine_server_name} wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(pav_script_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS ${pav_script_permissions})
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-prefix-init.sh.in ${CMAKE_BINARY_DIR}/wine-prefix-init.sh @ONLY
               FILE_PERMISSIONS ${pav_script_permissions})
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
