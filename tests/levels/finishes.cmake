# Validates one stored recording headless: it must replay exactly and end on a state line whose
# result is "finished" (the level won and its tally acknowledged), or that matches EXPECT.
#   cmake -DGLUTTO=<game> -DREC=<recording> [-DEXPECT=<regex> -DWHAT=<what it shows>] -P finishes.cmake
#   (from the top of the checkout)
if(NOT DEFINED EXPECT)
  set(EXPECT "result=finished$")
  set(WHAT "the run does not finish its level")
endif()
execute_process(COMMAND ${GLUTTO} -validate ${REC} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${out}" out)
string(REGEX REPLACE ".*\n" "" last "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${REC}: validation failed with status ${rc}\n${out}\n${err}")
endif()
if(NOT last MATCHES "${EXPECT}")
  message(FATAL_ERROR "${REC}: ${WHAT}:\n  ${last}")
endif()
message(STATUS "${REC}: ${last}")
