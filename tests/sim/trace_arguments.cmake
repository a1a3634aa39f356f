# Bad arguments get one usage line and status 2; --text prints the greeting; 0 ticks prints
# only the ramps and the cursors.
function(expectUsage)
  execute_process(COMMAND ${TRACE} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines lineCount)
  if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^usage: " OR NOT lineCount EQUAL 1)
    message(FATAL_ERROR "ruvo-trace '${ARGN}': status ${status}, stdout '${out}', stderr '${err}'")
  endif()
endfunction()

expectUsage()
expectUsage(abc)
expectUsage(-5)
expectUsage(12x)
expectUsage(+12)
expectUsage("")
expectUsage(99999999999999999999999)
expectUsage(10 20)
expectUsage(--text 10)
expectUsage(--txt)

execute_process(COMMAND ${TRACE} 0 RESULT_VARIABLE status OUTPUT_VARIABLE out)
set(expected "body 0 1 1 0 0 0 0 0\nbody 1 1 1 0 0 0 0 0\ncursors 0 0 0 1000\n")
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "ruvo-trace 0: status ${status}, output '${out}'")
endif()

execute_process(COMMAND ${TRACE} --text RESULT_VARIABLE status OUTPUT_VARIABLE out)
string(LENGTH "${out}" length)
if(NOT status EQUAL 0 OR NOT length EQUAL 838 OR NOT out MATCHES "^[^ ].*[^ ]                  \n$")
  message(FATAL_ERROR "ruvo-trace --text: status ${status}, ${length} characters: '${out}'")
endif()
