# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread and
# std::mutex). Libraries and headers come from the MinGW sysroot and from the folder named by
# QUOR_WINDOWS_DEPS_DIR (libpng and libjpeg, built by scripts/build-windows-deps.sh); programs,
# such as JUCE's juceaide, come from the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUOR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUOR_MINGW_PREFIX}-windres)

# The MinGW sysroot: Debian's mingw-w64 packages install it here.
set(QUOR_MINGW_ROOT /usr/${QUOR_MINGW_PREFIX} CACHE PATH "The MinGW-w64 sysroot")
set(CMAKE_FIND_ROOT_PATH ${QUOR_MINGW_ROOT})
if(DEFINED QUOR_WINDOWS_DEPS_DIR)
    list(APPEND CMAKE_FIND_ROOT_PATH ${QUOR_WINDOWS_DEPS_DIR})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CMake packages of the build machine (Debian's multiarch folder), for what the build runs there
# rather than links: JUCE's package, with its module sources and juceaide, is found here.
list(APPEND CMAKE_PREFIX_PATH /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# Static libraries first, so that nothing needs MinGW's runtime DLLs next to the module.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .lib .dll.a)

# Tests built here run under Wine.
find_program(QUOR_WINE wine)
if(QUOR_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUOR_WINE})
endif()
