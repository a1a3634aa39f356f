# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix-thread compilers).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DRUVO_WIN_SYSROOT=DIR ...
# RUVO_WIN_SYSROOT is the folder of the cross-built SDL2, Ogg, Vorbis and libsamplerate
# (scripts/windows builds it). Test programs run under Wine, in a prefix inside the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RUVO_WIN_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${RUVO_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUVO_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RUVO_WIN_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${RUVO_WIN_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${RUVO_WIN_TRIPLE}-ranlib CACHE FILEPATH "")

if(NOT DEFINED RUVO_WIN_SYSROOT)
  message(FATAL_ERROR "set RUVO_WIN_SYSROOT to the folder of the cross-built libraries")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUVO_WIN_SYSROOT)
set(CMAKE_FIND_ROOT_PATH /usr/${RUVO_WIN_TRIPLE} ${RUVO_WIN_SYSROOT})
set(CMAKE_PREFIX_PATH ${RUVO_WIN_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
