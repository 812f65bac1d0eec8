# Validates one stored level recording headless: it must replay exactly and end on a state line
# whose result is "finished" (the level won and its tally acknowledged).
#   cmake -DGLUTTO=<game> -DREC=<recording> -P finishes.cmake   (from the top of the checkout)
execute_process(COMMAND ${GLUTTO} -validate ${REC} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${out}" out)
string(REGEX REPLACE ".*\n" "" last "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${REC}: validation failed with status ${rc}\n${out}\n${err}")
endif()
if(NOT last MATCHES "result=finished$")
  message(FATAL_ERROR "${REC}: the run does not finish its level:\n  ${last}")
endif()
message(STATUS "${REC}: ${last}")
