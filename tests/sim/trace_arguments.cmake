# Bad arguments get one usage line and status 2; --text prints the greeting; 0 ticks prints
# only the ramps and the cursors; --greeting FILE sets another greeting, or refuses it; output
# that cannot be written, and closed standard descriptors, are no silent success.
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
expectUsage(-x)
expectUsage(-- --text)  # after "--" a word, and no number of ticks
expectRefusal("ruvo-trace: unknown option \"--txt\"" --txt)
expectRefusal("ruvo-trace: \"--text=1\": the option takes no value" --text=1)
expectRefusal("ruvo-trace: unknown option \"--a<U\\+000A>b\"" "--a\nb")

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
expectRefusal("ruvo-trace: one --greeting only" --greeting ${WORK}/greeting.txt
              --greeting=${WORK}/greeting.txt 10)

# A run through bash, for its redirections: its status, standard output and error exactly.
function(expectShell command status out err)
  execute_process(COMMAND bash -c "${command}" ${TRACE} RESULT_VARIABLE got OUTPUT_VARIABLE gotOut
                  ERROR_VARIABLE gotErr)
  if(NOT got EQUAL status OR NOT gotOut STREQUAL out OR NOT gotErr STREQUAL err)
    message(FATAL_ERROR "'${command}': status ${got}, stdout '${gotOut}', stderr '${gotErr}'")
  endif()
endfunction()
set(full "ruvo-trace: cannot write to standard output: No space left on device\n")
set(broken "ruvo-trace: cannot write to standard output: Broken pipe\n")
file(READ ${CMAKE_CURRENT_LIST_DIR}/../../CMakeLists.txt top)
string(REGEX MATCH "project\\(ruvo VERSION ([0-9.]+)" _ "${top}")
expectShell("\"$0\" --version" 0 "ruvo-trace ${CMAKE_MATCH_1}\n" "")
expectShell("\"$0\" 120000 >/dev/full" 1 "" "${full}")
expectShell("\"$0\" --help >/dev/full" 1 "" "${full}")
expectShell("\"$0\" --version >/dev/full" 1 "" "${full}")
expectShell("\"$0\" 120000 | head -c 1 >/dev/null; exit \${PIPESTATUS[0]}" 1 "" "${broken}")
# Standard output closed from the start loses the trace: one line and status 1, or the status
# alone when standard error is closed too. Standard input closed is /dev/null: it is empty.
expectShell("\"$0\" 10 >&-" 1 "" "ruvo-trace: cannot write to standard output: Bad file descriptor\n")
expectShell("\"$0\" 10 >&- 2>&-" 1 "" "")
expectShell("\"$0\" --greeting - --text <&-" 2 ""
            "ruvo-trace: standard input: no character that falls: the text is empty or only spaces\n")
expectShell("\"$0\" --greeting=- --text <<< Hej" 0 "Hej \n" "")
expectShell("\"$0\" -- 10 | tail -n 1" 0 "cursors 0 0 0 990\n" "")
