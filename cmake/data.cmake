# Picture code lives with the other art sources; it is compiled into every tool that draws.
file(GLOB PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/gfx/pictures/*.cpp)
add_library(glutto_pictures OBJECT ${PICTURE_SOURCES} ${CMAKE_SOURCE_DIR}/tools/common/draw.h)
target_include_directories(glutto_pictures PUBLIC ${CMAKE_SOURCE_DIR}/tools/common)

add_executable(artview tools/artview/artview.cpp $<TARGET_OBJECTS:glutto_pictures>)
target_link_libraries(artview PRIVATE glutto_toolkit)
