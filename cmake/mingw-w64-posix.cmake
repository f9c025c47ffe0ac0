# The MinGW-w64 cross toolchain for CMAKE_SYSTEM_PROCESSOR, included by the toolchain file
# of each architecture. The posix thread model is needed by GoogleTest (std::mutex,
# std::condition_variable).
set(CMAKE_SYSTEM_NAME Windows)
set(pav_mingw_triple ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

set(CMAKE_C_COMPILER ${pav_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${pav_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${pav_mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${pav_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
