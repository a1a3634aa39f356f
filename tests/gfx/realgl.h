// realgl.h - Mesa's software GL under a private Xvfb for a test process: a 960 x 540 window
// with a GL context, its entry points in `gl` and the program's view set.
//
//   openRealGl()        the X server, SDL's video, the window and the context; "" when all went
//                       well, else the step that failed and SDL's words
//   readRealFrame(rgb)  the back buffer as 960 x 540 RGB bytes, top row first
#pragma once
#include <cstdint>
#include <string>

std::string openRealGl();
void readRealFrame(uint8_t *rgb);
