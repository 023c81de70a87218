cmake_minimum_required(VERSION 3.24)
# Runs the include-boundary check over the small tree in tests/include_check
# (-DCHECK=<check_includes.cmake> -DTREE=<that tree>): it must fail and name
# exactly the files there whose names start with "bad_".
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "\n${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that crosses the boundary:\n${text}")
endif()
file(GLOB_RECURSE files RELATIVE ${TREE} ${TREE}/*.h ${TREE}/*.cpp)
foreach(f ${files})
  get_filename_component(name ${f} NAME)
  string(FIND "${text}" "\n${f}:" at)
  if(name MATCHES "^bad_" AND at EQUAL -1)
    message(FATAL_ERROR "the check missed ${f}:\n${text}")
  elseif(NOT name MATCHES "^bad_" AND NOT at EQUAL -1)
    message(FATAL_ERROR "the check refused ${f}, which keeps to the rules:\n${text}")
  endif()
endforeach()
message(STATUS "the include-boundary check refuses exactly what it should")
