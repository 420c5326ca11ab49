# 64-bit Windows (what the tests run under 64-bit Wine), with Debian's MinGW-w64 compilers.
set(LOXAR_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
