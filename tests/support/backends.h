// backends.h - the two back ends of the picture side by side: Mesa's software GL under a
// private Xvfb, and the CPU back end (softgl.h), for the tests and benchmarks that hold one
// against the other.
//
//   openRealGl()          the X server, SDL's video, a 960 x 540 window with a GL context, its
//                         entry points in `gl` and the program's view; "" when all went well,
//                         else the step that failed and SDL's words
//   readRealFrame(rgb)    GL's back buffer as 960 x 540 RGB bytes, top row first
//   resetTextureCache()   empties the texture cache and frees its rows
//   loadImagesIntoBoth()  the picture's images (loadFrameImages) through GL, then through the
//                         CPU back end, which is left in use
//   useMesa(), useCpu()   `gl` and the images' texture names of that back end
#pragma once
#include <cstdint>
#include <string>

std::string openRealGl();
void readRealFrame(uint8_t *rgb);
void resetTextureCache();
void loadImagesIntoBoth();
void useMesa();
void useCpu();
