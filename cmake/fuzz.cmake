# One fuzz target per input the game reads. With GLUTTO_FUZZ (clang) they are libFuzzer
# programs; in the other builds they run their kept regression cases as tests.
set(FUZZ_TARGETS mxa level image config hiscore save best replay sfx module)
set(FUZZ_RULES_ONLY level)

foreach(t ${FUZZ_TARGETS})
  set(src ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${t}.cpp)
  if(GLUTTO_FUZZ)
    add_executable(fuzz_${t} ${src})
    target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${t} ${src} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_main.cpp)
  endif()
  list(FIND FUZZ_RULES_ONLY ${t} rulesOnly)
  if(rulesOnly EQUAL -1)
    target_link_libraries(fuzz_${t} PRIVATE glutto_engine)
  else()
    target_link_libraries(fuzz_${t} PRIVATE glutto_rules)
  endif()
  if(NOT GLUTTO_FUZZ AND EXISTS ${CMAKE_SOURCE_DIR}/fuzz/regress/${t})
    # from the top of the checkout, as scripts/fuzz.sh runs them: the replay target plays from data/
    add_test(NAME fuzz_regress_${t} COMMAND fuzz_${t} ${CMAKE_SOURCE_DIR}/fuzz/regress/${t}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(fuzz_regress_${t} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
endforeach()

add_executable(fuzz_seeds ${CMAKE_SOURCE_DIR}/fuzz/fuzz_seeds.cpp)
target_link_libraries(fuzz_seeds PRIVATE glutto_engine)
