# Level maps: readable sources under assets/maps, compiled into data/maps.mxa and the loose
# test level maps/test.bin (both where the game runs: the top of the checkout).
# The text codec joins the toolkit, so the tests can round-trip levels too.
target_sources(glutto_toolkit PRIVATE ${CMAKE_SOURCE_DIR}/tools/mklevels/levelsrc.cpp)
target_include_directories(glutto_toolkit PUBLIC ${CMAKE_SOURCE_DIR}/tools/mklevels)

set(MKLEVELS_PICTURES)
if(TARGET glutto_pictures)
  set(MKLEVELS_PICTURES $<TARGET_OBJECTS:glutto_pictures>)
endif()
add_executable(mklevels tools/mklevels/mklevels.cpp tools/mklevels/levelpic.cpp ${MKLEVELS_PICTURES})
target_link_libraries(mklevels PRIVATE glutto_toolkit)

file(GLOB LEVEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/maps/*.txt)
set(LEVEL_OUTPUTS ${CMAKE_SOURCE_DIR}/data/maps.mxa ${CMAKE_SOURCE_DIR}/maps/test.bin)
add_custom_command(
  OUTPUT ${LEVEL_OUTPUTS}
  COMMAND mklevels build ${CMAKE_SOURCE_DIR}/assets/maps ${CMAKE_SOURCE_DIR}/data/maps.mxa ${CMAKE_SOURCE_DIR}/maps/test.bin
  DEPENDS mklevels ${LEVEL_SOURCES}
  COMMENT "Compiling the level maps"
  VERBATIM)
add_custom_target(levels ALL DEPENDS ${LEVEL_OUTPUTS})

# Whole-level pictures for review: cmake --build <dir> --target level_pictures
file(GLOB_RECURSE LEVEL_ART CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/gfx/*)
set(LEVEL_PICTURES)
foreach(src ${LEVEL_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(NOT name STREQUAL "legend")
    set(png ${CMAKE_SOURCE_DIR}/review/levels/${name}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND mklevels picture ${CMAKE_SOURCE_DIR}/assets/maps ${CMAKE_SOURCE_DIR}/assets/gfx ${name} ${png}
      DEPENDS mklevels ${src} ${CMAKE_SOURCE_DIR}/assets/maps/legend.txt ${LEVEL_ART}
      VERBATIM)
    list(APPEND LEVEL_PICTURES ${png})
  endif()
endforeach()
add_custom_target(level_pictures DEPENDS ${LEVEL_PICTURES})
