# Shared by the MinGW-w64 toolchain files; LOXAR_MINGW_TRIPLET names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LOXAR_MINGW_TRIPLET})

# The -posix variants: GoogleTest needs std::mutex, which the -win32 ones lack.
find_program(LOXAR_MINGW_CXX ${LOXAR_MINGW_TRIPLET}-g++-posix)
find_program(LOXAR_MINGW_WINDRES ${LOXAR_MINGW_TRIPLET}-windres)
if(NOT LOXAR_MINGW_CXX OR NOT LOXAR_MINGW_WINDRES)
  message(FATAL_ERROR "${LOXAR_MINGW_TRIPLET}-g++-posix not found: "
                      "apt-get install g++-mingw-w64-i686 g++-mingw-w64-x86-64")
endif()
set(CMAKE_CXX_COMPILER ${LOXAR_MINGW_CXX})
set(CMAKE_RC_COMPILER ${LOXAR_MINGW_WINDRES})
set(CMAKE_FIND_ROOT_PATH /usr/${LOXAR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Everything linked in, so that the programs need no DLL beyond the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
