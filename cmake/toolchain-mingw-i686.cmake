# 32-bit Windows (the release program), with Debian's MinGW-w64 compilers.
set(LOXAR_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
