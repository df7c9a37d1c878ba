# Runs PROGRAM, a benchmark that reports an error from one of its two runs, and holds only when
# it ends with status 1 after printing the figures of the run that succeeded and the error.
execute_process(COMMAND ${PROGRAM} --benchmark_min_time=0.001
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL 1)
    message(FATAL_ERROR "a benchmark that reported an error ended with status '${status}', not 1")
endif()
if(NOT output MATCHES "BM_Succeeds +[0-9.]+ ns")
    message(FATAL_ERROR "the figures of the benchmark that succeeded were not printed")
endif()
if(NOT output MATCHES "BM_ReportsAnError.*the benchmark's own check failed")
    message(FATAL_ERROR "the error was not printed")
endif()
