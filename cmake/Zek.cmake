# Project-wide helpers: one call adds a library folder, a test, a benchmark or a fuzz target.

set(ZEK_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(ZEK_WERROR)
  list(APPEND ZEK_WARNINGS -Werror)
endif()

# What the tests' own sources (test programs, their fixtures, the shared precompiled header) compile with.
# In the sanitizer build they skip the optimiser: the game's code they drive keeps the build's level, while
# a test's own source, mostly tables of cases and the calls between them, compiled at that level took about
# twice as long for no time its run would notice.
set(ZEK_TEST_COMPILE ${ZEK_WARNINGS})
if(ZEK_SANITIZE)
  list(APPEND ZEK_TEST_COMPILE -O0)
endif()

if(ZEK_SANITIZE)
  set(ZEK_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZEK_SAN_FLAGS})
  add_link_options(${ZEK_SAN_FLAGS})
endif()
# lld links the many sanitizer test executables several times faster than the default linker; the set-up
# script installs it. Without it (or with a compiler that cannot drive it) the default linker links.
find_program(ZEK_LLD ld.lld)
if(ZEK_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZEK_LINKS_WITH_LLD)
  if(ZEK_LINKS_WITH_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
if(ZEK_FUZZ)
  # Coverage feedback for the code under fuzzing; the libFuzzer driver itself links only into fuzz targets.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Environment every test and fuzz run gets: no real display or sound device, sanitizer settings.
set(ZEK_TEST_ENV
  "SDL_VIDEODRIVER=dummy"
  "SDL_AUDIODRIVER=dummy"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "ZEK_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "ZEK_DATA_REZ=${ZEK_DATA_REZ}"
)

# zek_library(NAME [DEPS libs...])
# A static library of every .cpp in the calling folder; an interface library while the folder has none.
function(zek_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ZEK_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zek_add_test(NAME [OPTIMISED] SOURCES files... LIBS libs... [SHARDS n])
# One GoogleTest executable, run by ctest as one test of the same name under the test environment. All its
# cases run in one process: starting a sanitizer build of the game costs more than most cases do, so a
# process per case spent most of the test run starting up. A failure's output names the failing case
# ("[  FAILED  ] Suite.Case"), and after a crash the case last started ("[ RUN      ] Suite.Case");
# `<exe> --gtest_filter=Suite.Case` runs one case on its own. An executable whose cases take long together
# runs as SHARDS tests NAME/1..NAME/n, each a share of its cases (GoogleTest's own sharding), started
# ahead of the others so they do not finish last.
function(zek_add_test name)
  if(NOT ZEK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "OPTIMISED" "SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ZEK_DATA)
    # No data set to read: the test is compiled for its warnings, not linked or run.
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  if(ARG_OPTIMISED AND ZEK_SANITIZE)
    # Its own loops carry its run: it keeps the build's optimisation, and so cannot take the precompiled
    # header, which the tests' flags made.
    target_compile_options(${name} PRIVATE ${ZEK_WARNINGS})
  else()
    target_compile_options(${name} PRIVATE ${ZEK_TEST_COMPILE})
    if(TARGET zek_test_pch)
      target_precompile_headers(${name} REUSE_FROM zek_test_pch)
    endif()
  endif()
  if(NOT ZEK_DATA)
    return()
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ZEK_TEST_ENV}" TIMEOUT 900)
    return()
  endif()
  foreach(i RANGE 1 ${ARG_SHARDS})
    math(EXPR index "${i} - 1")
    add_test(NAME ${name}/${i} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}/${i} PROPERTIES
      ENVIRONMENT "${ZEK_TEST_ENV};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900 COST 1000)
  endforeach()
endfunction()

# zek_add_bench(NAME SOURCES files... LIBS libs...): release builds only; never part of the test run.
function(zek_add_bench name)
  if(NOT ZEK_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# zek_add_fuzz(NAME SOURCES files... LIBS libs... [DATA] [CORPUS dir])
# A libFuzzer target; the test run executes every file of its seed corpus once. DATA: the target reads the
# shipped data set (ZEK_DATA_LINK, the folder the build stages).
function(zek_add_fuzz name)
  if(NOT ZEK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "DATA" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS} Threads::Threads)
  if(ARG_DATA)
    # A target that plays reads the shipped data set as the build stages it.
    target_compile_definitions(fuzz_${name} PRIVATE ZEK_DATA_LINK="${ZEK_DATA_REZ}")
    add_dependencies(fuzz_${name} game_data)
  endif()
  if(ZEK_TESTS)
    # Each seed gets at most 60 s, so a seed that makes the target hang fails the run instead of holding it.
    add_test(NAME fuzz.${name} COMMAND fuzz_${name} -runs=0 -timeout=60 ${ARG_CORPUS})
    set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "${ZEK_TEST_ENV}" TIMEOUT 600)
  endif()
endfunction()

# zek_add_tool(NAME SOURCES files... LIBS libs...): a command-line tool built with the project.
function(zek_add_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZEK_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# zek_add_data_tool(NAME SOURCES files... LIBS libs...): a tool the data build runs hundreds of times, where
# a sanitizer build spends a large part of every run starting its sanitizers up. NAME_data, which the data
# build runs, is the same sources without the sanitizers' and the fuzzer's instrumentation: neither changes
# the arithmetic, so both write the same bytes, and the tests keep running the instrumented NAME. A tree
# without instrumentation builds the tool once.
function(zek_add_data_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  zek_add_tool(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  if(ZEK_SANITIZE OR ZEK_FUZZ)
    zek_add_tool(${name}_data SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
    foreach(property COMPILE_OPTIONS LINK_OPTIONS)
      get_target_property(options ${name}_data ${property})
      if(options)
        list(REMOVE_ITEM options ${ZEK_SAN_FLAGS} -fsanitize=fuzzer-no-link)
        set_target_properties(${name}_data PROPERTIES ${property} "${options}")
      endif()
    endforeach()
  else()
    add_executable(${name}_data ALIAS ${name})
  endif()
endfunction()

# zek_test_folder(LIBS libs... [LINKS name=lib...] [WHOLE_GAME names...|ALL] [SHARDS name=n...]
#                 [OPTIMISED names...]): every
# *Test.cpp of the calling folder becomes its own test executable; the folder's helper sources (*.cpp not
# ending in Test.cpp) are its shared fixtures; SHARDS splits the named slow ones (see zek_add_test). LIBS are
# what every test of the folder links (a game folder's tests: that folder's library); LINKS adds a library
# to one test (a game folder above, for a test that reaches it); the tests WHOLE_GAME names (ALL: every one)
# run the whole game: they link game/main's wiring library too and run with the game wired. The tests
# OPTIMISED names spend their run in loops of their own (over every picture's pixels, say) and keep the
# build's optimisation in the sanitizer build, where the other tests' sources skip it (ZEK_TEST_COMPILE).
# The fixtures compile once, into the helper library zek_fixtures_<folder path> (tests/game/app gives
# zek_fixtures_tests_game_app). The folder's own tests link all of it (so a fixture that registers itself is
# never dropped); a test elsewhere that borrows a fixture names that library in its LIBS and gets the
# fixture's headers on its include path and only the fixture objects it uses.
function(zek_test_folder)
  cmake_parse_arguments(ARG "" "" "LIBS;SHARDS;WHOLE_GAME;LINKS;OPTIMISED" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
  file(GLOB all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(helpers ${all})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  set(fixtures "")
  if(helpers AND tests AND ZEK_TESTS)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "zek_fixtures_${rel}" library)
    add_library(${library} STATIC ${helpers})
    target_compile_options(${library} PRIVATE ${ZEK_TEST_COMPILE})
    target_include_directories(${library} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests
                               ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${library} PUBLIC ${ARG_LIBS} GTest::gtest Threads::Threads)
    if(TARGET zek_test_pch)
      target_precompile_headers(${library} REUSE_FROM zek_test_pch)
    endif()
    set(fixtures "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  endif()
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    set(shards 1)
    foreach(shard ${ARG_SHARDS})
      if(shard MATCHES "^${n}=([0-9]+)$")
        set(shards ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set(whole "")
    foreach(link ${ARG_LINKS})
      if(link MATCHES "^${n}=(.+)$")
        list(APPEND whole ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if("ALL" IN_LIST ARG_WHOLE_GAME OR n IN_LIST ARG_WHOLE_GAME)
      list(APPEND whole zek_game_main zek_test_wired_game)
      # The wiring reaches the game-state fixture; the application tests' own folder links it whole already.
      if(NOT library STREQUAL "zek_fixtures_tests_game_app")
        list(APPEND whole zek_fixtures_tests_game_app)
      endif()
    endif()
    set(optimised "")
    if(n IN_LIST ARG_OPTIMISED)
      set(optimised OPTIMISED)
    endif()
    zek_add_test(${n} ${optimised} SOURCES ${t} LIBS ${ARG_LIBS} ${fixtures} ${whole} SHARDS ${shards})
  endforeach()
endfunction()

# zek_add_subfolders(): add_subdirectory for every direct subfolder that has a CMakeLists.txt.
function(zek_add_subfolders)
  file(GLOB lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

# zek_pack_rez(TARGET OUT FOLDER): packs FOLDER into the archive OUT with the rez tool at build time,
# again whenever a file in the folder changes; TARGET names the step so others can depend on it.
function(zek_pack_rez target out folder)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${folder}/*")
  add_custom_command(
    OUTPUT ${out}
    COMMAND rez pack ${folder} ${out}
    DEPENDS rez ${inputs}
    COMMENT "Packing ${folder} into ${out}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()
