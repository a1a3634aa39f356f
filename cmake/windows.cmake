# The Windows cross build's libraries, from the sysroot that scripts/windows fills. They keep
# the target names of the native pkg-config set-up, so each library's CMake file serves both.
set(ENV{PKG_CONFIG_LIBDIR} ${RUVO_WIN_SYSROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)

# SDL2's own package (its pkg-config file would put SDL2main and -mwindows on every program).
find_package(SDL2 CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB INTERFACE ${RUVO_WIN_SYSROOT}/include/stb)
target_link_libraries(PkgConfig::STB INTERFACE ${RUVO_WIN_SYSROOT}/lib/libstb.a)
add_library(PkgConfig::UTF8PROC INTERFACE IMPORTED)
target_compile_definitions(PkgConfig::UTF8PROC INTERFACE UTF8PROC_STATIC)
target_include_directories(PkgConfig::UTF8PROC INTERFACE ${RUVO_WIN_SYSROOT}/include)
target_link_libraries(PkgConfig::UTF8PROC INTERFACE ${RUVO_WIN_SYSROOT}/lib/libutf8proc.a)
find_package(Threads REQUIRED)

# windows.h comes in through GL/gl.h: none of its min and max macros.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
# Static through and through: no DLL beyond Windows' own, the C++ runtime and winpthread included.
add_link_options(-static -static-libgcc -static-libstdc++)
# Tests are listed when ctest runs them, under Wine, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# Test programs run under Wine, in the tests' own prefix (tests/windows/wineprefix makes it).
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d wine)
