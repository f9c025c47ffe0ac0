# The example host (examples/minimal_host.c) as host authors build it. Each run drives three
# hooks on slot 0 and passes when each returns ResultOk (1.5 s + 0.5 s of holds).
set(pav_example_source ${PROJECT_SOURCE_DIR}/examples/minimal_host.c)

function(pav_example_test name program)
  add_test(NAME ${name} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${program})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 120)
endfunction()

# Loading the DLL at run time, and linked with MinGW's import library.
pav_example_test(minimal_host_example $<TARGET_FILE:minimal_host>)
pav_example_test(minimal_host_linked_example $<TARGET_FILE:minimal_host_linked>)

# Each C and C++ standard a host may use compiles the example without a warning; the
# example itself is C11. A source has one language per folder: C++ includes it.
set(pav_example_as_cxx ${CMAKE_CURRENT_BINARY_DIR}/minimal_host_as_cxx.cpp)
file(GENERATE OUTPUT ${pav_example_as_cxx} CONTENT "#include \"${pav_example_source}\"\n")
foreach(variant C99 C17 C23 CXX11 CXX14 CXX17 CXX20)
  string(REGEX MATCH "^[A-Z]+" language ${variant})
  string(REGEX MATCH "[0-9]+$" standard ${variant})
  string(TOLOWER minimal_host_${variant} name)
  if(language STREQUAL "C")
    add_library(${name} OBJECT ${pav_example_source})
  else()
    add_library(${name} OBJECT ${pav_example_as_cxx})
  endif()
  pav_example_settings(${name} ${language} ${standard})
endforeach()

# C++ calls the hooks by their C names: linked with the import library, the oldest C++ runs.
pav_linked_example(minimal_host_linked_cxx11 ${pav_example_as_cxx} CXX 11)
pav_example_test(minimal_host_linked_cxx11_example $<TARGET_FILE:minimal_host_linked_cxx11>)

include(msvc_host_tests.cmake)
