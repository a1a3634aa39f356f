# What the browser build adds to every target (Emscripten's own toolchain file, through
# emcmake; the libraries come from cmake/crossdeps.cmake; the page and the link options of
# ruvo.js and ruvo-trace.js are in web/CMakeLists.txt).
# The toolchain's JavaScript passes at the link need Debian's node modules (acorn).
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
# The link's own passes (wasm-opt and the JavaScript optimiser) at -O2, after the build type's
# -O3: at -O3 they take twice as long, for files of the same size once compressed.
add_link_options(-O2)
