# The browser build (configured by scripts/web.sh through emcmake): the same game, linked against
# SDL2, SDL2_mixer, libmodplug and zlib as built for WebAssembly under GLUTTO_WEB_DEPS, under the
# names the desktop build finds them by.
if(NOT GLUTTO_WEB_DEPS)
  message(FATAL_ERROR "the web build needs -DGLUTTO_WEB_DEPS=<prefix of the libraries built for it>")
endif()
foreach(dep SDL2 SDL2MIXER MODPLUG)
  add_library(PkgConfig::${dep} INTERFACE IMPORTED)
  target_include_directories(PkgConfig::${dep} INTERFACE ${GLUTTO_WEB_DEPS}/include ${GLUTTO_WEB_DEPS}/include/SDL2)
endforeach()
target_link_libraries(PkgConfig::SDL2 INTERFACE ${GLUTTO_WEB_DEPS}/lib/libSDL2.a)
target_link_libraries(PkgConfig::SDL2MIXER INTERFACE ${GLUTTO_WEB_DEPS}/lib/libSDL2_mixer.a)
target_link_libraries(PkgConfig::MODPLUG INTERFACE ${GLUTTO_WEB_DEPS}/lib/libmodplug.a)
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB INTERFACE ${GLUTTO_WEB_DEPS}/include)
target_link_libraries(ZLIB::ZLIB INTERFACE ${GLUTTO_WEB_DEPS}/lib/libz.a)

# index.html, index.js, index.wasm and index.data: the four archives, at ./data in the page's files.
function(glutto_web_page)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/data/gfx.mxa)
    message(FATAL_ERROR "no data archives under data/: build the desktop game first (scripts/setup.sh build)")
  endif()
  set(shell ${CMAKE_SOURCE_DIR}/dist/web/shell.html)
  add_executable(glutto src/core/g_web.cpp)
  target_link_libraries(glutto PRIVATE glutto_engine)
  set(preload "")
  set(archives "")
  foreach(archive gfx maps music sound)
    list(APPEND preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/${archive}.mxa@/data/${archive}.mxa")
    list(APPEND archives ${CMAKE_SOURCE_DIR}/data/${archive}.mxa)
  endforeach()
  # the page is linked again when its shell or the data it packs changes
  set_target_properties(glutto PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                        LINK_DEPENDS "${shell};${CMAKE_SOURCE_DIR}/dist/web/library.js;${archives}")
  set(exported _main _webShowing _webLevel _webGametic _webMenu _webOptionRow _webMusicVolume _webPaused _webMusicAt _webFrameCost
      _webWatchPace)
  list(JOIN exported "','" exported)
  # MINIFY_HTML=0: this emscripten calls its HTML minifier wrongly
  target_link_options(glutto PRIVATE -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']" "-sEXPORTED_FUNCTIONS=['${exported}']"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/dist/web/library.js"
    "SHELL:--shell-file ${shell}" ${preload})
endfunction()
