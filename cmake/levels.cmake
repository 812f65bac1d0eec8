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

# The level checker and solver: they play levels in the game's own code, so they link the game.
add_executable(leveltool tools/levels/leveltool.cpp tools/levels/sim.cpp tools/levels/search.cpp tools/levels/human.cpp
               tools/levels/scratch.cpp)
target_include_directories(leveltool PRIVATE ${CMAKE_SOURCE_DIR}/tools/levels)
target_link_libraries(leveltool PRIVATE glutto_engine glutto_toolkit)
set_target_properties(leveltool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(leveltool glutto)

# Every numbered level source is checked, and every stored level recording must play its level
# to the acknowledged tally; both are found by name, so a new level or recording joins by itself.
# The check's budget is counted in moments expanded, not seconds, so its verdict is the same on a
# busy machine as on an idle one. The check also measures the level's recording against what a
# person needs (shifted jumps, a late run, blows, hunger, sight, flags: see tools/levels/human.h),
# the boss fight as every other level. The sanitized build leaves the whole-level checks out: they
# run the same search code as the fixture checks below, many times slower, and the recordings
# still play every level there.
file(GLOB LEVEL_NUMBERED CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/maps/level[0-9][0-9].txt)
foreach(src ${LEVEL_NUMBERED})
  get_filename_component(name ${src} NAME_WE)
  string(SUBSTRING ${name} 5 2 number)
  if(NOT number STREQUAL "00" AND NOT GLUTTO_SANITIZE)  # the menu's backdrop has no hero
    # The boss fight is a long chain of short chances: even as greedy as the tool is there, its
    # way takes some 600000 moments to find.
    set(budget 200000)
    if(number STREQUAL "34")
      set(budget 800000)
    endif()
    add_test(NAME ${name}_checked COMMAND leveltool check ${number} -quiet -expansions ${budget} -seconds 100000
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${name}_checked PROPERTIES TIMEOUT 1800 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
endforeach()
file(GLOB LEVEL_RECORDINGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/replays/level[0-9][0-9].rec)
foreach(rec ${LEVEL_RECORDINGS})
  get_filename_component(name ${rec} NAME_WE)
  add_test(NAME ${name}_recording_finishes
           COMMAND ${CMAKE_COMMAND} -DGLUTTO=$<TARGET_FILE:glutto> -DREC=${rec} -P ${CMAKE_SOURCE_DIR}/tests/levels/finishes.cmake
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name}_recording_finishes PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()

# A level meant to be played with a power-up is fair to a player who misses it too: its route
# without one, levelNN-nopower.rec, must play the level as well and keep the human rules.
file(GLOB LEVEL_NOPOWER_RECORDINGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/replays/level[0-9][0-9]-nopower.rec)
foreach(rec ${LEVEL_NOPOWER_RECORDINGS})
  get_filename_component(name ${rec} NAME_WE)
  string(SUBSTRING ${name} 5 2 number)
  add_test(NAME ${name}_recording_finishes
           COMMAND ${CMAKE_COMMAND} -DGLUTTO=$<TARGET_FILE:glutto> -DREC=${rec} -P ${CMAKE_SOURCE_DIR}/tests/levels/finishes.cmake
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name}_recording_finishes PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  if(NOT GLUTTO_SANITIZE)
    add_test(NAME level${number}_without_power_up_checked COMMAND leveltool human ${number} -rec ${rec} -nopower -quiet
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(level${number}_without_power_up_checked PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
endforeach()

# The curve: every level's difficulty, measured on its recording as the per-level checks do,
# rises from level 1 to 33 as the rule in tools/levels/curve.h asks, and the levels' ideas keep
# their variety. It measures the recordings only (no search), a second or two a level.
if(NOT GLUTTO_SANITIZE)
  add_test(NAME levels_curve COMMAND leveltool curve WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(levels_curve PROPERTIES TIMEOUT 900 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()

# The search itself on small fixture levels: a hole too wide for any jump has no way across, a
# ledge too high for a jump is reached by its ladder, and a level of the wrong shape is refused
# for every fault it has.
add_test(NAME leveltool_wide_gap_has_no_way COMMAND leveltool check tests/levels/gap.txt -as 1 -quiet
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(leveltool_wide_gap_has_no_way PROPERTIES PASS_REGULAR_EXPRESSION "no way to the finish exists")
add_test(NAME leveltool_ladder_is_climbed COMMAND leveltool check tests/levels/ladder.txt -as 1 -quiet
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME leveltool_shape_faults COMMAND leveltool check tests/levels/shape.txt -as 1 -quiet
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(leveltool_shape_faults PROPERTIES
  PASS_REGULAR_EXPRESSION "2 start markers.*no finish.*unknown block 250.*19 columns")

# The human model on fixtures of its own: a hole crossed only by a jump on the very frame is a
# way, but the route's jump fails pressed a frame early; a map with one fault of every kind a
# person sees has each named; a leap that lands out of the view it starts in is refused, and the
# same leap with a signpost at its edge is taken.
add_test(NAME leveltool_exact_jump_is_not_for_a_person
         COMMAND leveltool solve tests/levels/exact.txt -as 1 -any -quiet -out ${CMAKE_BINARY_DIR}/fixture-exact.rec
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(leveltool_exact_jump_is_not_for_a_person PROPERTIES
  PASS_REGULAR_EXPRESSION "NOT FOR A PERSON: the jump from column 9 \\(frame [0-9]+\\) fails pressed 1 frames early")
add_test(NAME leveltool_map_faults_a_person_sees
         COMMAND leveltool solve tests/levels/look.txt -as 1 -any -quiet -out ${CMAKE_BINARY_DIR}/fixture-look.rec
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(leveltool_map_faults_a_person_sees PROPERTIES PASS_REGULAR_EXPRESSION
  "column 9, row 11 walks behind the bush.*head height just past the edge at column 11.*spikes at column 20, row 5 stand on nothing.*decoration 61 at column 24, row 8 floats.*column 28, row 11 sits on another")
add_test(NAME leveltool_blind_landing_is_refused
         COMMAND leveltool solve tests/levels/sight.txt -as 1 -quiet -expansions 50000 -out ${CMAKE_BINARY_DIR}/fixture-sight.rec
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(leveltool_blind_landing_is_refused PROPERTIES
  PASS_REGULAR_EXPRESSION "NOT PROVEN.*refused for a person, a landing out of the view at take-off")
add_test(NAME leveltool_signpost_makes_a_leap_fair
         COMMAND leveltool solve tests/levels/sight-signed.txt -as 1 -quiet -out ${CMAKE_BINARY_DIR}/fixture-signed.rec
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
foreach(t leveltool_exact_jump_is_not_for_a_person leveltool_map_faults_a_person_sees leveltool_blind_landing_is_refused
          leveltool_signpost_makes_a_leap_fair)
  set_tests_properties(${t} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()

# The last levels played in a row, from a game started at level 33 through the ending into the
# hiscore name entry: the recording is made by gamerun and must still replay exactly and end past
# the last level with all three lives and a score (level 35 lasts only through the ending and its
# name entry: a score the table does not take leaves the entry at once, back to the menu's level 0).
add_executable(gamerun tools/levels/gamerun.cpp tools/levels/sim.cpp tools/levels/search.cpp tools/levels/human.cpp
               tools/levels/scratch.cpp)
target_include_directories(gamerun PRIVATE ${CMAKE_SOURCE_DIR}/tools/levels)
target_link_libraries(gamerun PRIVATE glutto_engine glutto_toolkit)
set_target_properties(gamerun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(gamerun glutto)
add_test(NAME run33_34_reaches_name_entry
         COMMAND ${CMAKE_COMMAND} -DGLUTTO=$<TARGET_FILE:glutto> -DREC=${CMAKE_SOURCE_DIR}/assets/replays/run33-34.rec
                 "-DEXPECT= level=35 score=[1-9][0-9]* lives=3 .*result=finished$"
                 "-DWHAT=the run does not end in the name entry after the last level"
                 -P ${CMAKE_SOURCE_DIR}/tests/levels/finishes.cmake
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(run33_34_reaches_name_entry PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
