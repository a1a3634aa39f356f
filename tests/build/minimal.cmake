# Run by the ctest case build.withoutTestsAndBenchmarks: configures SOURCE in WORK/.
#   skipped/  the options at their defaults, GoogleTest and Google Benchmark hidden: the
#             configure succeeds and says that the tests and benchmarks are skipped;
#   off/      both options off, the same packages hidden: configured and built, it holds
#             ruvo, ruvo-trace, ruvo-export, ruvo-export-gl and every generated asset,
#             and no test or benchmark program.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(hidden -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
set(compilers -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("configure with the options at their defaults"
    ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/skipped -G ${GENERATOR} ${compilers} ${hidden})
foreach(note "Tests skipped" "Benchmarks skipped")
  string(FIND "${output}" "${note}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the configure did not say \"${note}\":\n${output}")
  endif()
endforeach()

run("configure with tests and benchmarks off"
    ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/off -G ${GENERATOR} ${compilers} ${hidden}
    -DBUILD_TESTING=OFF -DRUVO_BENCH=OFF)
run("build" ${CMAKE_COMMAND} --build ${WORK}/off -j 2)

set(expected ruvo ruvo-trace ruvo-export ruvo-export-gl)
foreach(n RANGE 1 18)
  list(APPEND expected snd/${n}.ogg)
endforeach()
foreach(n RANGE 1 4)
  list(APPEND expected snd/d${n}.ogg)
endforeach()
list(APPEND expected img/l0.png img/l1.png img/l2.png img/fona.png)
foreach(file IN LISTS expected)
  if(NOT EXISTS ${WORK}/off/${file})
    message(FATAL_ERROR "the build without tests and benchmarks made no ${file}")
  endif()
endforeach()
foreach(file ruvo-bench sim_tests golden_tests e2e_tests)
  if(EXISTS ${WORK}/off/${file})
    message(FATAL_ERROR "the build without tests and benchmarks made ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
