# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix-thread compilers).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
# Libraries are searched under mingw-w64's own folder and the folders given in
# CMAKE_FIND_ROOT_PATH (the cross-built libraries' prefix: cmake/crossdeps.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RUVO_WIN_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${RUVO_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUVO_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RUVO_WIN_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${RUVO_WIN_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${RUVO_WIN_TRIPLE}-ranlib CACHE FILEPATH "")

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${RUVO_WIN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
