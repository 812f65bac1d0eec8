# Picture code lives with the other art sources; it is compiled into every tool that draws.
file(GLOB PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/gfx/pictures/*.cpp)
add_library(glutto_pictures OBJECT ${PICTURE_SOURCES} ${CMAKE_SOURCE_DIR}/tools/common/draw.h)
target_include_directories(glutto_pictures PUBLIC ${CMAKE_SOURCE_DIR}/tools/common)

add_executable(artview tools/artview/artview.cpp $<TARGET_OBJECTS:glutto_pictures>)
target_link_libraries(artview PRIVATE glutto_toolkit)

# The data compiler: assets/ in, data/*.mxa and the review sheets out, on every build that
# touches an art or sound source (grid files, effect and score sources through the glob below,
# picture code through mkdata itself).
file(GLOB MKDATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/mkdata/*.cpp)
add_executable(mkdata ${MKDATA_SOURCES} $<TARGET_OBJECTS:glutto_pictures>)
target_link_libraries(mkdata PRIVATE glutto_toolkit)

set(GLUTTO_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
set(GLUTTO_REVIEW_DIR ${CMAKE_SOURCE_DIR}/review)
# the desktop icons, one PNG a size, for the install
set(GLUTTO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(GLUTTO_ICON_SIZES 16 32 48 64 128 256)
set(GLUTTO_ICON_FILES)
foreach(size ${GLUTTO_ICON_SIZES})
  list(APPEND GLUTTO_ICON_FILES ${GLUTTO_ICON_DIR}/glutto-${size}.png)
endforeach()
file(GLOB_RECURSE ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/gfx/*
     ${CMAKE_SOURCE_DIR}/assets/sound/* ${CMAKE_SOURCE_DIR}/assets/music/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/mkdata.stamp
  BYPRODUCTS ${GLUTTO_DATA_DIR}/gfx.mxa ${GLUTTO_DATA_DIR}/sound.mxa ${GLUTTO_DATA_DIR}/music.mxa
             ${GLUTTO_ICON_FILES}
  COMMAND mkdata --assets ${CMAKE_SOURCE_DIR}/assets --out ${GLUTTO_DATA_DIR} --review ${GLUTTO_REVIEW_DIR}
                 --icons ${GLUTTO_ICON_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/mkdata.stamp
  DEPENDS mkdata ${ART_SOURCES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Compiling the art and sound sources into data/gfx.mxa, sound.mxa and music.mxa"
  VERBATIM)
add_custom_target(gfxdata ALL DEPENDS ${CMAKE_BINARY_DIR}/mkdata.stamp)

# The same sources must give the same archive bytes: two runs into two folders, compared.
add_test(NAME mkdata_same_sources_same_bytes
  COMMAND sh -c "rm -rf a b && \"$0\" --assets \"$1\" --out a >/dev/null && \"$0\" --assets \"$1\" --out b >/dev/null && for f in gfx sound music; do cmp a/$f.mxa b/$f.mxa || exit 1; done"
          $<TARGET_FILE:mkdata> ${CMAKE_SOURCE_DIR}/assets
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/mkdata-repro)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/mkdata-repro)
