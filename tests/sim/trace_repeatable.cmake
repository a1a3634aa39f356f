# Two runs of the same length print the same bytes.
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  execute_process(COMMAND ${TRACE} 120000 OUTPUT_FILE ${WORK}/run${run}.txt RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ruvo-trace 120000 ended with ${status}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/run1.txt ${WORK}/run2.txt
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "two runs of ruvo-trace 120000 differ: ${WORK}/run1.txt ${WORK}/run2.txt")
endif()
