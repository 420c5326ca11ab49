# Checks the release program as a file: a 32-bit x86 PE image for the Windows
# GUI subsystem, at most 256 KiB, that imports no DLL beyond the system's own.
#   cmake -DEXE=loxar.exe -DOBJDUMP=i686-w64-mingw32-objdump -P check-release-exe.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls KERNEL32.DLL USER32.DLL GDI32.DLL ADVAPI32.DLL MSVCRT.DLL)
set(max_size 262144)

file(SIZE ${EXE} size)
if(size GREATER max_size)
  message(FATAL_ERROR "${EXE} is ${size} bytes, more than ${max_size}")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump ERROR_VARIABLE error
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed: ${error}")
endif()
if(NOT dump MATCHES "file format pei-i386")
  message(FATAL_ERROR "${EXE} is not a 32-bit x86 PE image")
endif()
if(NOT dump MATCHES "\nSubsystem[ \t]+0+2[ \t]")
  message(FATAL_ERROR "${EXE} is not built for the Windows GUI subsystem (2)")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${EXE}: no imported DLL found in the objdump output")
endif()
foreach(import IN LISTS imports)
  string(REGEX REPLACE "DLL Name: *" "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOUPPER "${dll}" dll_upper)
  if(NOT dll_upper IN_LIST system_dlls)
    message(FATAL_ERROR "${EXE} imports ${dll}, which is not a system DLL")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
