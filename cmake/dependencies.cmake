# The libraries the code links, found the same way for every target: SDL2 through its own
# CMake package (SDL2::SDL2, SDL2::SDL2main), the codecs and utf8proc through pkg-config
# (PkgConfig::VORBIS, PkgConfig::SAMPLERATE, PkgConfig::UTF8PROC). The native build takes
# Debian's packages (scripts/deps run); a cross build first builds them from Debian's source
# packages into a prefix of its own (crossdeps.cmake) and then finds them there.
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/crossdeps.cmake)
endif()
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
find_package(Threads REQUIRED)
# stb's headers are the build machine's (libstb-dev) for every target; its library, and GL,
# are native only (the image decoder is compiled in elsewhere: src/gfx).
find_path(RUVO_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT RUVO_STB_INCLUDE)
  message(FATAL_ERROR "stb_image.h not found: install libstb-dev (scripts/deps run)")
endif()
if(NOT CMAKE_CROSSCOMPILING)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL)
  # The text stack that draws a greeting's characters beyond the glyph atlas (Windows and the
  # browser draw them with their own).
  pkg_check_modules(FONTS REQUIRED IMPORTED_TARGET fontconfig freetype2 harfbuzz)
  # The export's batch of greetings: its list (libcsv, which has no pkg-config file) and the
  # SHA-256 of what it wrote (nettle).
  find_path(RUVO_CSV_INCLUDE csv.h)
  find_library(RUVO_CSV_LIBRARY csv)
  if(NOT RUVO_CSV_INCLUDE OR NOT RUVO_CSV_LIBRARY)
    message(FATAL_ERROR "libcsv not found: install libcsv-dev (scripts/deps run)")
  endif()
  add_library(ruvo_csv INTERFACE)
  target_include_directories(ruvo_csv INTERFACE ${RUVO_CSV_INCLUDE})
  target_link_libraries(ruvo_csv INTERFACE ${RUVO_CSV_LIBRARY})
  pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
endif()
