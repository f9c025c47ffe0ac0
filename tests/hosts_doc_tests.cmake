# docs/hosts.md held to the DLL: its table of what each hook answers, called hook by hook,
# and its version-reading code, compiled and run as a host would.
pav_program_path(hosts_doc ${PROJECT_SOURCE_DIR}/docs/hosts.md)

# The interlace hooks' normal calls show the overlay window.
pav_add_test(hosts_doc_results_test SCREEN
  SOURCES hosts_doc_results_test.cpp
  LIBRARIES pav_public_header pav_pe_image pav_counter_clock pav_test_support)
target_compile_definitions(hosts_doc_results_test PRIVATE "PAV_HOSTS_DOC=\"${hosts_doc}\"")
add_dependencies(hosts_doc_results_test PavLum_DD7)

# The code block after the marker, as the page shows it; the page is read again whenever it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/hosts.md)
file(READ ${PROJECT_SOURCE_DIR}/docs/hosts.md hosts_doc_text)
string(REGEX MATCH "<!-- compiled: version_from_resource -->\n```c\n([^`]*)```" version_code "${hosts_doc_text}")
if(NOT version_code)
  message(FATAL_ERROR "docs/hosts.md has no C block after <!-- compiled: version_from_resource -->")
endif()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/hosts_doc/version_from_resource.c CONTENT "${CMAKE_MATCH_1}" @ONLY)

add_executable(hosts_doc_version_test hosts_doc_version_test.c)
target_include_directories(hosts_doc_version_test PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/hosts_doc)
target_link_libraries(hosts_doc_version_test PRIVATE pav_public_header version)
pav_strict_warnings(hosts_doc_version_test)
add_dependencies(hosts_doc_version_test PavLum_DD7)
add_test(NAME hosts_doc_version_example COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:hosts_doc_version_test>)
set_tests_properties(hosts_doc_version_example PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 120)
