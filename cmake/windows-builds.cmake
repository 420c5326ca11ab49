# Cross-builds this source tree for Windows with both MinGW-w64 toolchains and
# registers the tests that need them: the x86-64 build (program, test helpers,
# Windows-layer tests) runs under 64-bit Wine, since this kernel cannot run
# 32-bit code; the i686 build is the release program, checked as a file.
include(ExternalProject)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(LOXAR_I686_OBJDUMP i686-w64-mingw32-objdump REQUIRED)

set(LOXAR_X86_64_DIR ${CMAKE_BINARY_DIR}/x86_64)
set(LOXAR_I686_DIR ${CMAKE_BINARY_DIR}/i686)

# One cross build of this tree, with the toolchain of `arch` and further cache
# settings; its tests and helpers are built too, so that warnings of either
# width fail the build.
function(loxar_cross_build arch)
  ExternalProject_Add(loxar_${arch}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${arch}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw-${arch}.cmake
      -DCMAKE_CXX_FLAGS=-Werror
      -DLOXAR_WINDOWS_TESTS=ON
      ${ARGN}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endfunction()

loxar_cross_build(x86_64 -DCMAKE_BUILD_TYPE=Release -DLOXAR_BENCHMARKS=${LOXAR_BENCHMARKS})
# The release program: small and stripped. Its tests are never run.
loxar_cross_build(i686 -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL=-s)

set(LOXAR_RELEASE_EXE ${LOXAR_I686_DIR}/launcher/loxar.exe)
add_test(NAME release_exe_is_plain_win32_gui
  COMMAND ${CMAKE_COMMAND} -DEXE=${LOXAR_RELEASE_EXE} -DOBJDUMP=${LOXAR_I686_OBJDUMP}
          -P ${PROJECT_SOURCE_DIR}/cmake/check-release-exe.cmake)

# Every Wine test shares one prefix, one display, its keyboard and its pointer:
# one fixture makes them, and the tests take turns.
set(LOXAR_HARNESS ${PROJECT_SOURCE_DIR}/tests/harness/wine_harness.py)
set(LOXAR_WINE_TEST_ENVIRONMENT
  LOXAR_HARNESS_STATE=${CMAKE_BINARY_DIR}/wine-harness
  LOXAR_EXE=${LOXAR_X86_64_DIR}/launcher/loxar.exe
  LOXAR_HELPERS_DIR=${LOXAR_X86_64_DIR}/tests/helpers)

function(loxar_wine_test name timeout)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${LOXAR_WINE_TEST_ENVIRONMENT}"
    FIXTURES_REQUIRED loxar_wine
    RESOURCE_LOCK loxar_desktop
    TIMEOUT ${timeout})
endfunction()

add_test(NAME wine_setup COMMAND ${Python3_EXECUTABLE} ${LOXAR_HARNESS} setup)
add_test(NAME wine_teardown COMMAND ${Python3_EXECUTABLE} ${LOXAR_HARNESS} teardown)
set_tests_properties(wine_setup PROPERTIES
  FIXTURES_SETUP loxar_wine ENVIRONMENT "${LOXAR_WINE_TEST_ENVIRONMENT}" TIMEOUT 300)
set_tests_properties(wine_teardown PROPERTIES
  FIXTURES_CLEANUP loxar_wine ENVIRONMENT "${LOXAR_WINE_TEST_ENVIRONMENT}" TIMEOUT 60)

add_test(NAME wine_layer_tests
  COMMAND ${Python3_EXECUTABLE} ${LOXAR_HARNESS} run --name layer_tests --timeout 540
          -- ${LOXAR_X86_64_DIR}/tests/wine/loxar_win_tests.exe)
loxar_wine_test(wine_layer_tests 600)

add_subdirectory(tests/e2e)
