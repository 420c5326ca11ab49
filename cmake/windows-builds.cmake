# Cross-builds this source tree for Windows with both MinGW-w64 toolchains and
# registers the tests that need them. Each build has the program, the test
# helpers and the Windows-layer tests, and each runs the Wine tests: the x86-64
# build under the host's Wine, the i686 build (the release program, as users
# get it) under Wine 10 in its WoW64 mode (scripts/wine10), which needs no
# 32-bit Linux code. Where the processor or kernel cannot run 32-bit code at
# all, the i686 build's Wine tests skip and say so; everywhere else they run.
include(ExternalProject)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(LOXAR_I686_OBJDUMP i686-w64-mingw32-objdump REQUIRED)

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
# The release program: small and stripped, and so are its tests.
loxar_cross_build(i686 -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL=-s)

set(LOXAR_RELEASE_EXE ${LOXAR_I686_DIR}/launcher/loxar.exe)
add_test(NAME release_exe_is_plain_win32_gui
  COMMAND ${CMAKE_COMMAND} -DEXE=${LOXAR_RELEASE_EXE} -DOBJDUMP=${LOXAR_I686_OBJDUMP}
          -P ${PROJECT_SOURCE_DIR}/cmake/check-release-exe.cmake)

# Whether this processor and kernel run 32-bit code at all, asked natively:
# scripts/test asks before it makes Wine 10's chroot, the i686 setup before
# anything else.
add_executable(runs_32_bit_code ${PROJECT_SOURCE_DIR}/tests/harness/runs_32_bit_code.cpp)

# The builds whose Wine tests run, and the Wine of each (wine_harness.py's
# LOXAR_WINE). The i686 setup asks the machine, then runs a 32-bit probe.
set(LOXAR_WINE_BUILDS x86_64 i686)
set(LOXAR_WINE_x86_64 host)
set(LOXAR_WINE_i686 wine10)
set(LOXAR_WINE_SETUP_i686 --32-bit $<TARGET_FILE:runs_32_bit_code>
                                   ${LOXAR_I686_DIR}/tests/helpers/pointer_bits.exe)

# Every Wine test of one build shares one prefix, one display, its keyboard and
# its pointer: one fixture per build makes them, and that build's tests take
# turns. The two builds' tests run side by side.
set(LOXAR_HARNESS ${PROJECT_SOURCE_DIR}/tests/harness/wine_harness.py)
# The exit code with which a Wine test says that this machine cannot run it.
file(STRINGS ${LOXAR_HARNESS} skip_line REGEX "^SKIP_EXIT_CODE = [0-9]+$")
if(NOT skip_line)
  message(FATAL_ERROR "no SKIP_EXIT_CODE in ${LOXAR_HARNESS}")
endif()
string(REGEX REPLACE "^SKIP_EXIT_CODE = " "" LOXAR_SKIP_EXIT_CODE "${skip_line}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LOXAR_HARNESS})
foreach(arch IN LISTS LOXAR_WINE_BUILDS)
  set(LOXAR_WINE_ENVIRONMENT_${arch}
    LOXAR_WINE=${LOXAR_WINE_${arch}}
    LOXAR_WINE_SHARE=${PROJECT_SOURCE_DIR}:${CMAKE_BINARY_DIR}
    LOXAR_HARNESS_STATE=${CMAKE_BINARY_DIR}/wine-harness-${arch}
    LOXAR_EXE=${CMAKE_BINARY_DIR}/${arch}/launcher/loxar.exe
    LOXAR_HELPERS_DIR=${CMAKE_BINARY_DIR}/${arch}/tests/helpers)
endforeach()

# A Wine test `name` of the build `arch`. Each build's tests have an X server
# of their own, unless LOXAR_TEST_DISPLAY names one for both (at configure
# time, as scripts/test passes it): then all of them take turns.
function(loxar_wine_test name arch timeout)
  set(desktop loxar_desktop_${arch})
  if(NOT "$ENV{LOXAR_TEST_DISPLAY}" STREQUAL "")
    set(desktop loxar_desktop)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${LOXAR_WINE_ENVIRONMENT_${arch}}"
    FIXTURES_REQUIRED loxar_wine_${arch}
    RESOURCE_LOCK ${desktop}
    SKIP_RETURN_CODE ${LOXAR_SKIP_EXIT_CODE}
    TIMEOUT ${timeout})
endfunction()

foreach(arch IN LISTS LOXAR_WINE_BUILDS)
  add_test(NAME wine_setup_${arch}
    COMMAND ${Python3_EXECUTABLE} ${LOXAR_HARNESS} setup ${LOXAR_WINE_SETUP_${arch}})
  add_test(NAME wine_teardown_${arch} COMMAND ${Python3_EXECUTABLE} ${LOXAR_HARNESS} teardown)
  set_tests_properties(wine_setup_${arch} PROPERTIES
    FIXTURES_SETUP loxar_wine_${arch} ENVIRONMENT "${LOXAR_WINE_ENVIRONMENT_${arch}}"
    SKIP_RETURN_CODE ${LOXAR_SKIP_EXIT_CODE} TIMEOUT 600)
  set_tests_properties(wine_teardown_${arch} PROPERTIES
    FIXTURES_CLEANUP loxar_wine_${arch} ENVIRONMENT "${LOXAR_WINE_ENVIRONMENT_${arch}}"
    TIMEOUT 60)

  add_test(NAME wine_layer_tests_${arch}
    COMMAND ${Python3_EXECUTABLE} ${LOXAR_HARNESS} run --name layer_tests --timeout 540
            -- ${CMAKE_BINARY_DIR}/${arch}/tests/wine/loxar_win_tests.exe)
  loxar_wine_test(wine_layer_tests_${arch} ${arch} 600)
endforeach()

add_subdirectory(tests/e2e)

add_test(NAME harness_32_bit_decision
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/harness/test_32_bit_decision.py)
set_tests_properties(harness_32_bit_decision PROPERTIES
  ENVIRONMENT LOXAR_MACHINE_CHECK=$<TARGET_FILE:runs_32_bit_code> TIMEOUT 120)

add_test(NAME harness_x_servers_are_its_own
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/harness/test_displays.py)
set_tests_properties(harness_x_servers_are_its_own PROPERTIES
  ENVIRONMENT LOXAR_TEST_DISPLAY= TIMEOUT 120)
