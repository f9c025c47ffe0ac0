# Runs pavhost once and checks its exit status and output; run with cmake -P.
#   EMULATOR  what runs a Windows program here (empty on Windows)
#   PROGRAM   pavhost
#   ARGS      its arguments, a list
#   EXIT      the exit status it must end with
#   STDOUT    a regular expression stdout must match (empty: not checked)
#   STDERR    a regular expression the one line on stderr must match (empty: not checked)
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")

set(problems "")
if(NOT status STREQUAL EXIT)
  string(APPEND problems "exit status ${status}, expected ${EXIT}\n")
endif()
if(NOT STDOUT STREQUAL "" AND NOT out MATCHES "${STDOUT}")
  string(APPEND problems "stdout does not match: ${STDOUT}\n")
endif()
if(NOT STDERR STREQUAL "")
  string(REGEX REPLACE "\r?\n$" "" line "${err}")
  if(line MATCHES "\n" OR NOT line MATCHES "${STDERR}")
    string(APPEND problems "stderr is not one line matching: ${STDERR}\n")
  endif()
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
