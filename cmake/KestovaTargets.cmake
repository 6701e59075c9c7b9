# Helpers shared by every folder, so a folder's CMakeLists stays a few lines
# and new source files are picked up without editing it.

# kd_library(<name> [DEPS <targets...>])
# A static library of every .cpp/.h in the calling folder (not subfolders).
function(kd_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# kd_tests(DEPS <targets...>)
# One test executable per *_test.cpp in the calling folder, each linked with
# the listed targets and GoogleTest/GoogleMock. Other .cpp files in the folder
# are shared support code compiled into every executable of the folder.
function(kd_tests)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(REMOVE_ITEM support ${tests})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target "${prefix}_${stem}")
    add_executable(${target} ${test} ${support})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kd_testmain GTest::gmock)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench
                                                       ${PROJECT_SOURCE_DIR}/tests)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    # The time limits only end a test that hangs; they are no measure of
    # speed. A test waits minutes for a condition (tests/support/eventually.h)
    # and a busy machine makes a rendering test take minutes, so the limits
    # lie well beyond both, and a failed wait reports its own message.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
                         PROPERTIES TIMEOUT 1200)
  endforeach()
endfunction()

# Adds each listed subfolder that has a CMakeLists.txt, so folders can land
# one at a time.
function(kd_add_existing)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# kd_benchmarks(DEPS <targets...>)
# One Google Benchmark program per *_bench.cpp in the calling folder, named
# bench_<folder>_<stem>; scripts/bench builds and runs them all.
function(kd_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/bench ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(bench ${benches})
    get_filename_component(stem ${bench} NAME_WE)
    set(target "bench_${prefix}_${stem}")
    add_executable(${target} ${bench})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench
                                                       ${PROJECT_SOURCE_DIR}/tests)
    set_property(GLOBAL APPEND PROPERTY KD_BENCHMARKS ${target})
  endforeach()
endfunction()
