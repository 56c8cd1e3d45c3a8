# Helpers shared by every folder. Sources are found by glob (CONFIGURE_DEPENDS), so adding
# a file to a folder needs no edit of its CMakeLists.txt. Includes are written from the
# top of the tree: #include "base/xdate.h".

include(${CMAKE_CURRENT_LIST_DIR}/QenUnity.cmake)

# Adds the folders of QEN_SOURCE_DIRS (or of QEN_ONLY_DIRS, when set) found under the
# current folder: the source tree and the tests, bench and fuzz trees that mirror it.
macro(qen_add_source_folders)
  foreach(dir IN LISTS QEN_SOURCE_DIRS)
    if(QEN_ONLY_DIRS AND NOT dir IN_LIST QEN_ONLY_DIRS)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# Adds the folders of QEN_APP_DIRS that exist under the current folder (app/ and its mirrors
# in tests/, bench/ and fuzz/).
macro(qen_add_app_folders)
  foreach(dir IN LISTS QEN_APP_DIRS)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# qen_library_compile_settings(<target>)
# How a product library's sources are compiled, for libraries made by qen_library and by hand:
# the standard headers that most of the sources include, parsed once per library (by clang only:
# gcc's precompiled form of them takes 45 MB a library), and, with QEN_UNITY_LIBRARIES on, unity
# batches of the library's sources as they stand at the end of its folder's CMakeLists.txt (so
# that sources added to it later join them too).
function(qen_library_compile_settings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE <string> <vector> <algorithm> <memory>)
  endif()
  if(QEN_UNITY_LIBRARIES)
    # A deferred call's arguments are read when it runs, in the folder's scope: name the target now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qen_unity_batches_of_target [[${target}]])")
  endif()
endfunction()

# qen_library(<target> [DIR <folder>] [LINKS <targets>...] [SHARED|STATIC|OBJECT])
# Builds every .cpp of the folder (not its subfolders) into one library.
function(qen_library target)
  cmake_parse_arguments(ARG "STATIC;OBJECT" "DIR" "LINKS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(dir ${CMAKE_SOURCE_DIR}/${ARG_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(kind SHARED)
  if(ARG_STATIC)
    set(kind STATIC)
  elseif(ARG_OBJECT)
    set(kind OBJECT)
  endif()
  if(NOT sources)
    # A folder whose sources are not written yet: headers only.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    if(ARG_LINKS)
      target_link_libraries(${target} INTERFACE ${ARG_LINKS})
    endif()
    return()
  endif()
  add_library(${target} ${kind} ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  qen_library_compile_settings(${target})
  if(ARG_LINKS)
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  endif()
endfunction()

# qen_tests(<target> LABEL <label> [DIRS <test folders>...] [LINKS <targets>...]
#           [PROPERTIES <test properties>...])
# One test executable from every .cpp of the listed folders (default: the current one), its
# sources compiled in unity batches (cmake/QenUnity.cmake says how, and how to keep a file out).
# PROPERTIES go to every test found in it (a fixture the tests require, say).
function(qen_tests target)
  cmake_parse_arguments(ARG "" "LABEL" "DIRS;LINKS;PROPERTIES" ${ARGN})
  set(dirs ${ARG_DIRS})
  if(NOT dirs)
    set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources)
  foreach(d IN LISTS dirs)
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  if(NOT sources)
    return()
  endif()
  list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/test_environment.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  # The shared precompiled header (tests/CMakeLists.txt) is position-independent code, as those of
  # the programs linking the toolkit must be; a header is only reused under the same code model.
  target_compile_options(${target} PRIVATE -fPIC)
  target_precompile_headers(${target} REUSE_FROM qen_test_pch)
  if(QEN_UNITY_TESTS)
    qen_unity_batches(${target} ${sources})
  endif()
  set(label ${ARG_LABEL})
  if(NOT label)
    set(label ${target})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT 300 ${ARG_PROPERTIES})
endfunction()

# qen_bench(<target> [SOURCES <files>...] [LINKS <targets>...])
# Without SOURCES, every .cpp of the current folder. A program whose sources define main calls
# bench_support::run_benchmarks (bench/support/bench_run.h) there; the others get a main that does.
# In a tree with tests, the program also runs as a ctest of its own in smoke mode (each benchmark
# once at its smallest size), so that a crash, a hang at exit or an error fails the suite.
function(qen_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  set(own_main FALSE)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} mains REGEX "^int main\\(")
    if(mains)
      set(own_main TRUE)
    endif()
  endforeach()
  # The sanitizers' settings of the tests (a sanitized build runs the benchmarks as tests too).
  list(APPEND sources ${CMAKE_SOURCE_DIR}/bench/support/bench_run.cpp ${CMAKE_SOURCE_DIR}/tests/support/test_environment.cpp)
  if(NOT own_main)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/bench/support/bench_main.cpp)
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} benchmark::benchmark)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  # The program's benchmarks run in a scratch installation, never in the executable's folder.
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/bench/app(/|$)")
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support/scratch_installation.cpp)
    target_link_libraries(${target} PRIVATE fembri)
  endif()
  if(QEN_TESTS)
    # Its own working folder: whatever it leaves behind stays out of the others' way.
    set(folder ${CMAKE_BINARY_DIR}/bench-smoke/${target})
    file(MAKE_DIRECTORY ${folder})
    add_test(NAME ${target}.smoke COMMAND ${target} WORKING_DIRECTORY ${folder})
    set_tests_properties(${target}.smoke PROPERTIES LABELS bench-smoke TIMEOUT 300
      ENVIRONMENT QEN_BENCH_SMOKE=1 FIXTURES_REQUIRED bench_writes)
  endif()
endfunction()

# qen_fuzz(<target> SOURCES <files>... [LINKS <targets>...])
function(qen_fuzz target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
