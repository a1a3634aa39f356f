# The libraries of a cross build (Windows, the browser), built from Debian's source packages
# (scripts/sources fetches them) with the build's own toolchain, static, into the build
# folder's own prefix RUVO_DEPS_PREFIX. Each is configured, built and installed once, at the
# first configure; later configures find it done and only point the searches at the prefix.
set(RUVO_DEPS_PREFIX ${CMAKE_BINARY_DIR}/libs CACHE PATH "Prefix of the cross-built libraries")
set(depsWork ${CMAKE_BINARY_DIR}/libs-build)
cmake_host_system_information(RESULT depsJobs QUERY NUMBER_OF_LOGICAL_CORES)
if(depsJobs GREATER 8)
  set(depsJobs 8)
endif()
# The toolchain's JavaScript passes (emscripten) need Debian's node modules.
set(ENV{NODE_PATH} /usr/share/nodejs)

# Runs one step of a library's build, its output kept in a log shown only on failure.
function(depsStep name what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: ${what} failed:\n${out}")
  endif()
endfunction()

# One library from its source folder into the prefix; the licence of one that ships with the
# program (a file in the source folder, or "" for none) goes to licences/NAME.txt.
function(crossBuild name source licence)
  if(EXISTS ${RUVO_DEPS_PREFIX}/built/${name})
    return()
  endif()
  message(STATUS "Building ${name} into ${RUVO_DEPS_PREFIX} (once)")
  set(work ${depsWork}/${name})
  file(REMOVE_RECURSE ${work})
  depsStep(${name} configuring ${CMAKE_COMMAND} -S ${source} -B ${work} -G ${CMAKE_GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${RUVO_DEPS_PREFIX} -DCMAKE_PREFIX_PATH=${RUVO_DEPS_PREFIX}
    -DCMAKE_FIND_ROOT_PATH=${RUVO_DEPS_PREFIX} -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF ${ARGN})
  depsStep(${name} building ${CMAKE_COMMAND} --build ${work} --parallel ${depsJobs})
  depsStep(${name} installing ${CMAKE_COMMAND} --install ${work})
  if(licence)
    file(COPY_FILE ${source}/${licence} ${RUVO_DEPS_PREFIX}/licences/${name}.txt)
  endif()
  file(TOUCH ${RUVO_DEPS_PREFIX}/built/${name})
endfunction()

set(packages libsdl2 libogg libvorbis libsamplerate utf8proc)
set(missing OFF)
foreach(name SDL2 libogg libvorbis libsamplerate utf8proc)
  if(NOT EXISTS ${RUVO_DEPS_PREFIX}/built/${name})
    set(missing ON)
  endif()
endforeach()
if(missing)
  file(MAKE_DIRECTORY ${RUVO_DEPS_PREFIX}/built ${RUVO_DEPS_PREFIX}/licences)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/sources ${packages} RESULT_VARIABLE status
                  OUTPUT_VARIABLE folders OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the source packages could not be fetched (scripts/sources ${packages})")
  endif()
  string(REPLACE "\n" ";" folders "${folders}")
  list(GET folders 0 sdl)
  list(GET folders 1 ogg)
  list(GET folders 2 vorbis)
  list(GET folders 3 samplerate)
  list(GET folders 4 utf8proc)
  # libogg reads its type sizes from a test program's bytes, which emscripten puts in a .wasm
  # beside the .js the check reads: wasm32's sizes are given instead.
  set(oggSizes)
  if(EMSCRIPTEN)
    foreach(size INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4
                 LONG:4 LONG_LONG:8)
      string(REPLACE ":" ";" size ${size})
      list(GET size 0 type)
      list(GET size 1 bytes)
      list(APPEND oggSizes -DHAVE_${type}_SIZE=TRUE -D${type}_SIZE=${bytes})
    endforeach()
  endif()
  crossBuild(libogg ${ogg} COPYING -DINSTALL_DOCS=OFF ${oggSizes})
  crossBuild(libvorbis ${vorbis} COPYING)
  # The engine converts with the fastest sinc converter alone; the others are large tables.
  crossBuild(libsamplerate ${samplerate} COPYING -DLIBSAMPLERATE_EXAMPLES=OFF
    -DLIBSAMPLERATE_ENABLE_SINC_MEDIUM_CONVERTER=OFF -DLIBSAMPLERATE_ENABLE_SINC_BEST_CONVERTER=OFF)
  crossBuild(utf8proc ${utf8proc} LICENSE.md)
  # SDL converts its audio with its own resampler: the engine hands it samples at the rate
  # the device was opened with.
  crossBuild(SDL2 ${sdl} LICENSE.txt -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    -DSDL_LIBSAMPLERATE=OFF)
endif()
# GoogleTest, for the tests that run under Wine; not shipped.
if(WIN32)
  crossBuild(googletest /usr/src/googletest "" -DINSTALL_GTEST=ON -DBUILD_GMOCK=OFF)
endif()

# First, before the toolchain's own folders (emscripten's has an SDL2 package of its own).
list(PREPEND CMAKE_FIND_ROOT_PATH ${RUVO_DEPS_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${RUVO_DEPS_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${RUVO_DEPS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
