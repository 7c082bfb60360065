# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads: std::thread and
# std::mutex need them). NUVARO_WINDOWS_PREFIX names the folder the Windows dependencies live in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

# try_compile projects read this file again: hand the prefix on to them.
if(NOT NUVARO_WINDOWS_PREFIX AND DEFINED ENV{NUVARO_WINDOWS_PREFIX})
  set(NUVARO_WINDOWS_PREFIX "$ENV{NUVARO_WINDOWS_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NUVARO_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw})
if(NUVARO_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${NUVARO_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${NUVARO_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
