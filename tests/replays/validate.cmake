# Replays one recorded run on its own fixture level and checks that it still plays the same.
#   cmake -DGLUTTO=<game> -DMKLEVELS=<compiler> -DSOURCE=<checkout> -DNAME=<fixture> -DWORK=<folder> -P validate.cmake
# The fixture's level source is compiled into a fresh working folder as the loose level01.bin,
# which the game prefers to the archive; the data archives are linked in beside it.
set(dir ${SOURCE}/tests/replays)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${MKLEVELS} compile ${SOURCE}/assets/maps/legend.txt ${dir}/${NAME}.txt ${WORK}/level01.bin
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: the fixture level does not compile")
endif()
file(CREATE_LINK ${SOURCE}/data ${WORK}/data SYMBOLIC)

file(STRINGS ${dir}/expected.txt expected REGEX "^${NAME}: ")
string(REPLACE "${NAME}: " "" expected "${expected}")
if(expected STREQUAL "")
  message(FATAL_ERROR "${NAME}: no expected state line in expected.txt")
endif()

execute_process(COMMAND ${GLUTTO} -validate ${dir}/${NAME}.rec WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK})
string(STRIP "${out}" out)
string(REGEX REPLACE ".*\n" "" last "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: validation failed with status ${rc}\n${out}\n${err}")
endif()
if(NOT last STREQUAL expected)
  message(FATAL_ERROR "${NAME}: the run ended on\n  ${last}\ninstead of\n  ${expected}")
endif()
message(STATUS "${NAME}: ${last}")
