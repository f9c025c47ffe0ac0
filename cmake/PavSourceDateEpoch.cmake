# PAV_SOURCE_DATE_EPOCH: the one time written into what ships (PE headers, the
# package's file times), so that two builds of one commit give the same bytes.
# SOURCE_DATE_EPOCH when set; otherwise the commit's time; in a tree without git,
# the time of CMakeLists.txt, which an unpacked source archive keeps.
# PAV_SOURCE_DATE_EPOCH_FILE holds the value and changes only with it: a target
# whose output carries the time depends on it.
include_guard(GLOBAL)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(PAV_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE PAV_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    # A new commit configures again, so the time follows the commit.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_result EQUAL 0 AND EXISTS ${git_dir}/logs/HEAD)
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
    endif()
  endif()
  if(NOT PAV_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt PAV_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()
if(NOT PAV_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be whole seconds since 1970, not '${PAV_SOURCE_DATE_EPOCH}'.")
endif()

set(PAV_SOURCE_DATE_EPOCH_FILE ${PROJECT_BINARY_DIR}/source_date_epoch.txt)
file(CONFIGURE OUTPUT ${PAV_SOURCE_DATE_EPOCH_FILE} CONTENT "${PAV_SOURCE_DATE_EPOCH}\n")
