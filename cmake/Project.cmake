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

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Where bundles are assembled: build/bundles/<Name>.plugin/Contents/...
set(PDE_BUNDLES_DIR ${CMAKE_BINARY_DIR}/bundles CACHE INTERNAL "")

# A static library of the system's own code: PIC, hidden symbols, so that each panel keeps
# its own copy of the library's statics as separate bundles would.
function(pde_static_library name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Where the suites' job-ticket files go (KORVO_JOB_TICKET_DIR): a folder of the build tree, never
# /tmp; each suite removes the files it wrote.
set(PDE_TEST_JOB_TICKET_DIR ${CMAKE_BINARY_DIR}/tests/job-tickets CACHE INTERNAL "")
file(MAKE_DIRECTORY ${PDE_TEST_JOB_TICKET_DIR})

# A GoogleTest suite registered with ctest: pde_test(name SOURCES ... LIBS ...)
function(pde_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # The test discovery passes one variable only (a list would be split into properties); the
  # suites find the source and build trees through testsupport's compile definitions.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "KORVO_JOB_TICKET_DIR=${PDE_TEST_JOB_TICKET_DIR}")
endfunction()
