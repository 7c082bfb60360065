# What the Windows build adds to the project's own rules.

# Windows 10 and later: the API level Asio and the platform files are written for.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
# mingw's C library offers localtime_r and its kin under this name.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# The programs' icon and version information.
enable_language(RC)
include(${CMAKE_CURRENT_LIST_DIR}/Pictures.cmake)

# The shell uses only QCoro's task type, which is all in its headers: the host's copy serves the
# Windows build (its own folder, so that /usr/include cannot hide mingw's C headers).
if(NOT TARGET QCoro6::Core)
  find_path(NUVARO_QCORO_INCLUDE qcoro/qcorotask.h PATHS /usr/include/qcoro6 NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  add_library(QCoro6::Core INTERFACE IMPORTED)
  target_include_directories(QCoro6::Core INTERFACE ${NUVARO_QCORO_INCLUDE})
endif()

# Cross-built tests run under Wine.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run --dlls
                                    ${NUVARO_WINDOWS_PREFIX}/bin)
endif()

# The programs, their DLLs and the plugins share one folder: the daemon is found beside the shell.
set(CMAKE_INSTALL_BINDIR .)
set(NUVARO_DAEMON_DIR .)
