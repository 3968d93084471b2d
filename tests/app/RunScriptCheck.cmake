# Runs bistro headless on one script and checks the exit code and the output against the
# script's own comment lines:
#   # expect-exit: N          the exit code (default 0)
#   # expect-stderr: TEXT     TEXT appears in standard error
#   # expect-stdout: TEXT     TEXT appears in standard output
#   # stdin: closed           run with --script - and standard input closed instead
#   # args: ARGS ...          extra command-line arguments (kept last in the file, so that the
#                             line numbers of the messages stay put)
# Used for scripts that must fail, which the scenario runner cannot express.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SCRIPT} content)
set(args --headless --data-dir ${WORK}/data --assets ${ASSETS})
if(content MATCHES "(^|\n)# args: ([^\n]*)")
  separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_2}")
  list(APPEND args ${extra})
endif()
if(content MATCHES "(^|\n)# stdin: closed\n")
  execute_process(
    COMMAND sh -c "exec \"$@\" <&-" sh ${BISTRO} ${args} --script -
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
else()
  execute_process(
    COMMAND ${BISTRO} ${args} --script ${SCRIPT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()

# Split into lines by hand: ';' and brackets in a line would break CMake's list handling.
string(REPLACE ";" "<semicolon>" content "${content}")
string(REPLACE "[" "<open>" content "${content}")
string(REPLACE "]" "<close>" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(want_exit 0)
set(problems "")
foreach(line IN LISTS lines)
  string(REPLACE "<semicolon>" ";" line "${line}")
  string(REPLACE "<open>" "[" line "${line}")
  string(REPLACE "<close>" "]" line "${line}")
  if(line MATCHES "^# expect-exit: ([0-9]+)$")
    set(want_exit ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# expect-(stderr|stdout): (.*)$")
    set(stream ${CMAKE_MATCH_1})
    set(text "${CMAKE_MATCH_2}")
    if(stream STREQUAL "stderr")
      string(FIND "${err}" "${text}" at)
    else()
      string(FIND "${out}" "${text}" at)
    endif()
    if(at EQUAL -1)
      string(APPEND problems "\n  ${stream} lacks: ${text}")
    endif()
  endif()
endforeach()
if(NOT rc STREQUAL want_exit)
  string(APPEND problems "\n  exit code ${rc}, expected ${want_exit}")
endif()
if(problems)
  message(FATAL_ERROR "${SCRIPT}:${problems}\n--- stdout:\n${out}\n--- stderr:\n${err}")
endif()
