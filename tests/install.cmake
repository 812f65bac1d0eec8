# Installs the build into a fresh prefix and plays 60 frames of the installed game from an
# empty folder, with a home of its own.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DSIZES=<icon sizes> -P install.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(elsewhere ${WORK}/elsewhere)
set(home ${WORK}/home)
file(MAKE_DIRECTORY ${elsewhere} ${home})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}\n${err}")
endif()

set(expected bin/glutto share/applications/glutto.desktop share/metainfo/org.glutto.glutto.metainfo.xml
    share/man/man6/glutto.6)
foreach(a gfx maps music sound)
  list(APPEND expected share/glutto/${a}.mxa)
endforeach()
foreach(size ${SIZES})
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/glutto.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

set(ENV{HOME} ${home})
set(ENV{XDG_DATA_HOME} ${home})
# straight into level 1: the game then reads its hiscore table, and writes a fresh one
execute_process(COMMAND ${prefix}/bin/glutto -w -level 1 -frames 60 -nopace -seed 1 WORKING_DIRECTORY ${elsewhere}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (status ${rc}):\n${out}\n${err}")
endif()
file(GLOB left ${elsewhere}/*)
if(left)
  message(FATAL_ERROR "the installed game wrote into the working folder: ${left}")
endif()
if(NOT EXISTS ${home}/glutto/hiscores.dat)
  message(FATAL_ERROR "no hiscore table in the player's data folder ${home}/glutto")
endif()
