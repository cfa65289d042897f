# Project-wide compile settings and helpers shared by every folder.

add_compile_options(-Wall -Wextra -Wno-multichar)
# GCC 12 reports -Wrestrict on inlined std::string concatenation in optimised builds (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(PDE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# ThreadSanitizer: a build of its own (it can't be mixed with AddressSanitizer) for the suites
# labelled tsan, which scripts/test builds with the target tsan_suites.
option(PDE_TSAN "Build with ThreadSanitizer (not together with PDE_SANITIZE)" OFF)
if(PDE_TSAN)
  if(PDE_SANITIZE)
    message(FATAL_ERROR "PDE_TSAN and PDE_SANITIZE can't be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Clang links a sanitizer's runtime into executables alone (GCC links its shared runtime into every
# binary): a bundle of such a build finds the runtime's symbols in the host that loads it, so it
# can't be linked with --no-undefined.
if((PDE_SANITIZE OR PDE_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(PDE_MODULES_CHECK_UNDEFINED OFF CACHE INTERNAL "")
else()
  set(PDE_MODULES_CHECK_UNDEFINED ON CACHE INTERNAL "")
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Where bundles are assembled: build/bundles/<Name>.plugin/Contents/...
set(PDE_BUNDLES_DIR ${CMAKE_BINARY_DIR}/bundles CACHE INTERNAL "")

# The standard headers most sources include, precompiled once per library in clang builds (parsing
# them took about half of a source's compile time): pde_std_headers(target). GCC 12 reports false
# string-overflow warnings from those headers once they come precompiled, so its builds parse them.
set(PDE_STD_HEADERS <algorithm> <functional> <map> <memory> <mutex> <optional> <string> <vector>
    CACHE INTERNAL "")
function(pde_std_headers target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE ${PDE_STD_HEADERS})
  endif()
endfunction()

# A static library of the system's own code: PIC, hidden symbols, so that each panel keeps
# its own copy of the library's statics as separate bundles would.
function(pde_static_library name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  pde_std_headers(${name})
endfunction()

# Where the suites' job-ticket files go (KORVO_JOB_TICKET_DIR): a folder of the build tree, never
# /tmp; each suite removes the files it wrote.
set(PDE_TEST_JOB_TICKET_DIR ${CMAKE_BINARY_DIR}/tests/job-tickets CACHE INTERNAL "")
file(MAKE_DIRECTORY ${PDE_TEST_JOB_TICKET_DIR})

# A GoogleTest suite registered with ctest: pde_test(name SOURCES ... LIBS ... [LABELS ...]). Suites
# labelled tsan also run in the ThreadSanitizer build (tests/CMakeLists.txt gathers them into the
# target tsan_suites).
function(pde_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM pde_test_pch)
  # The labels go first; the test discovery passes one environment variable only (a list would be
  # split into properties); the suites find the source and build trees through testsupport's compile
  # definitions.
  set(properties)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
    foreach(label ${T_LABELS})
      set_property(GLOBAL APPEND PROPERTY PDE_SUITES_${label} ${name})
    endforeach()
  endif()
  list(APPEND properties ENVIRONMENT "KORVO_JOB_TICKET_DIR=${PDE_TEST_JOB_TICKET_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()
