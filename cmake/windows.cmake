# What the Windows cross build adds to every target (cmake/mingw-w64-x86_64.cmake is its
# toolchain; the libraries come from cmake/crossdeps.cmake).
# windows.h comes in through GL/gl.h: none of its min and max macros.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
# Static through and through: no DLL beyond Windows' own, the C++ runtime and winpthread included.
add_link_options(-static -static-libgcc -static-libstdc++)
# Tests are listed when ctest runs them, under Wine, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# Test programs run under Wine, in the tests' own prefix (tests/windows/wineprefix makes it).
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d wine)
