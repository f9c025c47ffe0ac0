# Every setting of this build, in one place: `cmake -LH` lists each with its description.

# What to build.
option(PAV_BUILD_TOOLS "Build pavhost, pavscan and the example host (the tests build them too)" ON)
option(PAV_FUZZ "Build the libFuzzer targets (native clang builds; scripts/fuzz.sh sets it)" OFF)

# Where the build finds what it uses.
set(PAV_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "Folder holding stb_image_write.h (Debian: libstb-dev)")
set(PAV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree, built with this build's compiler")

# What the cross tests may use from outside this build.
set(PAV_NATIVE_PAVSCAN "" CACHE FILEPATH
    "pavscan built natively (on FFmpeg), for the capture tests; empty: those tests are left out")
set(PAV_OTHER_ARCHITECTURE_DLL "" CACHE FILEPATH
    "PavLum_DD7.dll built for the other architecture, for pavhost's refusal test; empty: left out")

# Programs the build and the tests run.
find_program(PAV_FFMPEG ffmpeg DOC "ffmpeg, which records the screen in the capture tests")
find_program(PAV_CLANG_FORMAT clang-format DOC "clang-format, which holds the sources to .clang-format (native tests)")
if(WIN32)
  find_program(PAV_LLVM_DLLTOOL NAMES llvm-dlltool DOC "llvm-dlltool, which makes lib/PavLum_DD7.lib for MSVC-style linkers")
  find_program(PAV_LLVM_READOBJ NAMES llvm-readobj DOC "llvm-readobj, which lists the symbols of lib/PavLum_DD7.lib")
  find_program(PAV_CLANG NAMES clang DOC "clang, which builds the example host for the MSVC ABI")
  find_program(PAV_LLD_LINK NAMES lld-link DOC "lld-link, which links that host against lib/PavLum_DD7.lib")
endif()
