# cmake --install: the game, its data, the desktop entry with its icons, the AppStream
# metainfo and the man page, under the prefix. The installed game finds its data by the path
# from its own folder to the data folder, so an install moved to another prefix still works.
include(GNUInstallDirs)
set(GLUTTO_INSTALLED_DATA ${CMAKE_INSTALL_FULL_DATADIR}/glutto)
file(RELATIVE_PATH GLUTTO_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${GLUTTO_INSTALLED_DATA})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/g_main.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS GLUTTO_DATA_FROM_BIN="${GLUTTO_DATA_FROM_BIN}")

install(TARGETS glutto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/gfx.mxa ${CMAKE_SOURCE_DIR}/data/maps.mxa ${CMAKE_SOURCE_DIR}/data/music.mxa
              ${CMAKE_SOURCE_DIR}/data/sound.mxa
        DESTINATION ${CMAKE_INSTALL_DATADIR}/glutto)
install(FILES ${CMAKE_SOURCE_DIR}/dist/glutto.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/org.glutto.glutto.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${GLUTTO_ICON_SIZES})
  install(FILES ${GLUTTO_ICON_DIR}/glutto-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME glutto.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/dist/glutto.6.in ${CMAKE_BINARY_DIR}/glutto.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/glutto.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Installed into a prefix of its own, the game runs headless from another folder, finds the
# installed data, and writes its files into the player's data folder, not beside the data.
add_test(NAME install_runs_from_the_prefix
         COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_BINARY_DIR}/install-test
                 -DSIZES=${GLUTTO_ICON_SIZES} -P ${CMAKE_SOURCE_DIR}/tests/install.cmake)
set_tests_properties(install_runs_from_the_prefix PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# Debian's validators, where they are installed (scripts/test.sh installs them).
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_file_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/dist/glutto.desktop)
else()
  message(STATUS "desktop-file-validate not found: the desktop file is not validated")
endif()
if(APPSTREAMCLI)
  add_test(NAME metainfo_valid COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
           ${CMAKE_SOURCE_DIR}/dist/org.glutto.glutto.metainfo.xml)
else()
  message(STATUS "appstreamcli not found: the metainfo is not validated")
endif()
