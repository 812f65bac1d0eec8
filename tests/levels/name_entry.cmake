# Validates a recording of the last levels played in a row: it must replay exactly, and its state
# line must show the run won the level it started in (result "finished") and went past level 34
# with all three lives: level 35 lasts only through the ending and its hiscore name entry (a score
# the table does not take leaves the entry at once, back to the menu's level 0), and the recording
# ends in that entry.
#   cmake -DGLUTTO=<game> -DREC=<recording> -P name_entry.cmake   (from the top of the checkout)
execute_process(COMMAND ${GLUTTO} -validate ${REC} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${out}" out)
string(REGEX REPLACE ".*\n" "" last "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${REC}: validation failed with status ${rc}\n${out}\n${err}")
endif()
if(NOT last MATCHES " level=35 score=[1-9][0-9]* lives=3 .*result=finished$")
  message(FATAL_ERROR "${REC}: the run does not end in the name entry after the last level:\n  ${last}")
endif()
message(STATUS "${REC}: ${last}")
