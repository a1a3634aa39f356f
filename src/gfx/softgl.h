// softgl.h - the GL entry-point table drawn on the CPU: the calls the picture makes
// (immediate-mode quads, fans and strips with colours and texture coordinates, the
// projection and viewport, textures with their mip levels, blending, clear), rasterised into
// a 960 x 540 frame of its own in memory, with no GL library, driver or display.
//
//   useSoftGl()   points `gl` at the CPU rasteriser; setupView(960, 540) then sets the view
//                 as on a GL surface
//   softFrame()   the frame drawFrame last drew: 960 x 540 RGB bytes, top row first
#pragma once
#include <cstdint>

void useSoftGl();
const uint8_t *softFrame();
