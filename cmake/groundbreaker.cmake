# Helpers shared by every folder's CMakeLists.txt.

set(GB_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND GB_WARNINGS -Wshadow=local)
endif()

# GB_PCH: the headers in cmake/pch are compiled once and reused by every library and test
# program (a clean build takes markedly less time; ccache then compiles without caching, so
# it is off by default and on in the full test run).
option(GB_PCH "Precompile the common headers" OFF)
if(GB_PCH)
  # SDL's flags define _REENTRANT for the targets that use it; defined everywhere (it changes
  # nothing in today's C library), every target can read the same precompiled headers.
  add_compile_definitions(_REENTRANT)
  add_library(gb_pch_common STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/common.cpp)
  target_include_directories(gb_pch_common PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(gb_pch_common PRIVATE ${GB_WARNINGS})
  target_precompile_headers(gb_pch_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch/common.h)
endif()

# The test programs' precompiled headers; made once the test kit exists (tests/CMakeLists.txt).
function(gb_pch_for_tests)
  if(GB_PCH)
    add_library(gb_pch_test STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/test.cpp)
    target_include_directories(gb_pch_test PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(gb_pch_test PRIVATE ${GB_WARNINGS})
    target_link_libraries(gb_pch_test PRIVATE test_support GTest::gtest)
    target_precompile_headers(gb_pch_test PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/test.h)
  endif()
endfunction()

# gb_library(NAME SOURCES a.cpp b.cpp DEPS other_target ... [PRIVATE_DEPS ...])
# One static library per folder. Include paths are from the repository root.
function(gb_library name)
  cmake_parse_arguments(GB "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${GB_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${GB_WARNINGS})
  target_link_libraries(${name} PUBLIC ${GB_DEPS} PRIVATE ${GB_PRIVATE_DEPS})
  if(GB_PCH)
    target_precompile_headers(${name} REUSE_FROM gb_pch_common)
  endif()
endfunction()

# Component types register themselves from static initialisers in their .cpp files, so the
# libraries that hold them are linked whole into executables.
function(gb_link_whole target)
  set(libs ${ARGN})
  list(REMOVE_DUPLICATES libs)
  foreach(lib ${libs})
    # The library's objects go into the target directly, each exactly once, however often the
    # library also arrives through other targets' dependencies (the archive then adds nothing,
    # as its symbols are already defined). Linking the library itself brings its dependencies.
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# gb_test(NAME SOURCES ... DEPS ... [OPENS_WINDOW] [TIMEOUT S] [LABELS ...]) : one GoogleTest
# executable registered with CTest, with the test kit (tests/support). OPENS_WINDOW: its tests open
# an OpenGL window (in the process or in a game they start). TIMEOUT: CTest ends each of its tests
# after S seconds (in place of the preset's timeout). LABELS: CTest labels of its tests (ctest -L).
function(gb_test name)
  cmake_parse_arguments(GB "OPENS_WINDOW" "TIMEOUT" "SOURCES;DEPS;WHOLE;LABELS" ${ARGN})
  add_executable(${name} ${GB_SOURCES})
  target_compile_options(${name} PRIVATE ${GB_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # A library linked whole must not also be linked plainly.
  if(GB_WHOLE)
    list(REMOVE_ITEM GB_DEPS ${GB_WHOLE})
  endif()
  target_link_libraries(${name} PRIVATE ${GB_DEPS} test_support GTest::gtest GTest::gtest_main)
  gb_link_whole(${name} ${GB_WHOLE})
  if(TARGET gb_pch_test)
    target_precompile_headers(${name} REUSE_FROM gb_pch_test)
  endif()
  set(properties ENVIRONMENT "GB_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
  if(GB_LABELS)
    list(APPEND properties LABELS "${GB_LABELS}")
  endif()
  if(GB_TIMEOUT)
    list(APPEND properties TIMEOUT ${GB_TIMEOUT})
  endif()
  if(GB_OPENS_WINDOW)
    # The OpenGL driver (Mesa, loaded and unloaded at run time) keeps allocations to the end that
    # the leak checker reports from a module it can no longer name, so no suppression can match
    # them. These tests keep every other sanitiser check; builds without sanitisers ignore this.
    list(APPEND properties ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()
include(GoogleTest)

# gb_bench(NAME SOURCES ... DEPS ... WHOLE ...) : one Google Benchmark program under bench/.
function(gb_bench name)
  cmake_parse_arguments(GB "" "" "SOURCES;DEPS;WHOLE" ${ARGN})
  add_executable(${name} ${GB_SOURCES})
  target_compile_options(${name} PRIVATE ${GB_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(GB_WHOLE)
    list(REMOVE_ITEM GB_DEPS ${GB_WHOLE})
  endif()
  target_link_libraries(${name} PRIVATE ${GB_DEPS} benchmark::benchmark)
  gb_link_whole(${name} ${GB_WHOLE})
endfunction()
