# A long run of the monkey player: random input for FRAMES frames across levels, headless.
#   cmake -DGLUTTO=<game> -DSOURCE=<checkout> -DFRAMES=N -DSEED=S -P monkey.cmake
# It must play every frame (nothing may end the program early), start more than one level on
# the way, and exit cleanly (the sanitized build stops at the first report or leak).
execute_process(COMMAND ${GLUTTO} -monkey ${FRAMES} -seed ${SEED} WORKING_DIRECTORY ${SOURCE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the monkey run failed with status ${rc}\n${err}")
endif()
if(NOT out MATCHES "monkey: ([0-9]+) frames played, ([0-9]+) level starts")
  message(FATAL_ERROR "no closing line from the monkey run")
endif()
if(NOT CMAKE_MATCH_1 EQUAL FRAMES)
  message(FATAL_ERROR "the monkey played ${CMAKE_MATCH_1} frames of ${FRAMES}")
endif()
if(CMAKE_MATCH_2 LESS 2)
  message(FATAL_ERROR "the monkey started only ${CMAKE_MATCH_2} level(s)")
endif()
