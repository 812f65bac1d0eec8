# Sound effects and music: the synthesizer, the effect and score compilers join the toolkit (the
# data compiler and the tests use them); sndcheck renders what they make, for listening and measuring.
file(GLOB AUDIO_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/audio/*.cpp)
list(REMOVE_ITEM AUDIO_TOOL_SOURCES ${CMAKE_SOURCE_DIR}/tools/audio/sndcheck.cpp ${CMAKE_SOURCE_DIR}/tools/audio/modrender.cpp
     ${CMAKE_SOURCE_DIR}/tools/audio/songstats.cpp)
target_sources(glutto_toolkit PRIVATE ${AUDIO_TOOL_SOURCES})
target_include_directories(glutto_toolkit PUBLIC ${CMAKE_SOURCE_DIR}/tools/audio)
target_link_libraries(glutto_toolkit PUBLIC PkgConfig::MODPLUG)

# Songs rendered through the game's own music player, and what is measured on them: this part
# links the game (sndcheck and the tests use it; the data compiler does not).
add_library(glutto_playback STATIC tools/audio/modrender.cpp tools/audio/songstats.cpp)
target_link_libraries(glutto_playback PUBLIC glutto_engine glutto_toolkit)

add_executable(sndcheck tools/audio/sndcheck.cpp)
target_link_libraries(sndcheck PRIVATE glutto_playback)

# Every song and effect rendered to review/sound with a table of their levels:
#   cmake --build <dir> --target sound_review
add_custom_target(sound_review
  COMMAND sndcheck all ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/review/sound
  DEPENDS sndcheck
  VERBATIM)

# Each song's length in two tracker players that share no code with libmodplug against the
# game's own player: a module only libmodplug reads as meant (a wrong header byte, a jump it
# passes over) shows here. A player that is not installed skips its test, saying so.
foreach(player openmpt123 xmp)
  add_test(NAME songs_last_as_long_in_${player}
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/players/lengths.sh ${player} $<TARGET_FILE:sndcheck> ${CMAKE_SOURCE_DIR}/assets
                   ${CMAKE_BINARY_DIR}/players-${player})
  set_tests_properties(songs_last_as_long_in_${player} PROPERTIES SKIP_RETURN_CODE 77
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()
