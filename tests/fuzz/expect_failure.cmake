# Runs a fuzzer that has a fault planted in it (-DFUZZER=<path>): the run must fail, or
# the fuzzer could not have caught the fault.
execute_process(COMMAND ${FUZZER} -runs=100 RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer missed the planted fault\n${out}${err}")
endif()
message(STATUS "the fuzzer caught the planted fault (${rc})")
