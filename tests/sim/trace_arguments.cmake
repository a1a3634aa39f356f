# Bad arguments get one usage line and status 2; --text prints the greeting; 0 ticks prints
# only the ramps and the cursors; --greeting FILE sets another greeting, or refuses it.
# A refusal: status 2, nothing on standard output, one line starting with `start` on standard error.
function(expectRefusal start)
  execute_process(COMMAND ${TRACE} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines lineCount)
  if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^${start}" OR NOT lineCount EQUAL 1)
    message(FATAL_ERROR "ruvo-trace '${ARGN}': status ${status}, stdout '${out}', stderr '${err}'")
  endif()
endfunction()
function(expectUsage)
  expectRefusal("usage: " ${ARGN})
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

# --greeting FILE, before or after the rest, or - for standard input: --text prints the
# text as the world holds it, one byte of code page 1252 per character.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/greeting.txt "Grüße\r\n€")
set(held 4772fcdf6520800a)  # "Gr\xfc\xdfe \x80\n"
foreach(way file stdin)
  if(way STREQUAL file)
    execute_process(COMMAND ${TRACE} --text --greeting ${WORK}/greeting.txt
                    RESULT_VARIABLE status OUTPUT_FILE ${WORK}/text.out)
  else()
    execute_process(COMMAND ${TRACE} --greeting - --text INPUT_FILE ${WORK}/greeting.txt
                    RESULT_VARIABLE status OUTPUT_FILE ${WORK}/text.out)
  endif()
  file(READ ${WORK}/text.out out HEX)
  if(NOT status EQUAL 0 OR NOT out STREQUAL held)
    message(FATAL_ERROR "ruvo-trace --greeting (${way}) --text: status ${status}, bytes ${out}")
  endif()
endforeach()

# Its first character falls at tick 1001 as a Letter of its own size ('G': 23).
execute_process(COMMAND ${TRACE} --greeting ${WORK}/greeting.txt 1001 RESULT_VARIABLE status
                OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "\nbody 2 4999 0 [^ ]+ [^ ]+ [^ ]+ [^ ]+ 23\ncursors 2 0 1 49\n$")
  message(FATAL_ERROR "ruvo-trace --greeting FILE 1001: status ${status}, output '${out}'")
endif()

# Characters beyond the code page: one code each, 33 + (first code point mod 90).
file(WRITE ${WORK}/chinese.txt "新年好")
execute_process(COMMAND ${TRACE} --text --greeting ${WORK}/chinese.txt
                RESULT_VARIABLE status OUTPUT_FILE ${WORK}/text.out)
file(READ ${WORK}/text.out out HEX)
if(NOT status EQUAL 0 OR NOT out STREQUAL 375d520a)  # "7]R\n"
  message(FATAL_ERROR "ruvo-trace --greeting (Chinese) --text: status ${status}, bytes ${out}")
endif()

# A greeting that cannot be used: one line naming it, status 2, nothing on standard output.
string(ASCII 7 bell)
file(WRITE ${WORK}/control.txt "新年${bell}")
expectRefusal("ruvo-trace: cannot read the greeting" --greeting ${WORK}/missing.txt 10)
expectRefusal("ruvo-trace: ${WORK}/control.txt: line 1, column 3: the control character U\\+0007" --greeting ${WORK}/control.txt --text)
expectRefusal("ruvo-trace: --greeting wants a FILE" 10 --greeting)
