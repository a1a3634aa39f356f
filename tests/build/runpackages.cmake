# Run by the ctest case build.runGroupNamesNoTool: the packages of scripts/deps' run group
# share none with the groups of tools a user does not need to build and run the program
# (clang and its runtimes, linters, packaging, video, the Windows and web toolchains).
cmake_minimum_required(VERSION 3.25)
set(others lint fuzz package export cluster windows web)
function(groupPackages group var)
  execute_process(COMMAND ${SOURCE}/scripts/deps --list ${group}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/deps --list ${group} failed: ${err}")
  endif()
  string(REGEX REPLACE "\n$" "" out "${out}")
  string(REPLACE "\n" ";" out "${out}")
  set(${var} ${out} PARENT_SCOPE)
endfunction()

groupPackages(run run)
foreach(group IN LISTS others)
  groupPackages(${group} tools)
  foreach(p IN LISTS tools)
    if(p IN_LIST run)
      message(FATAL_ERROR "the run group names ${p}, a package of the ${group} group")
    endif()
  endforeach()
endforeach()
