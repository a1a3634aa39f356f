// softgl.h - the GL entry-point table drawn on the CPU: the calls the picture makes
// (immediate-mode quads, fans and strips with colours and texture coordinates, the
// projection and viewport, textures with their mip levels, blending, clear), rasterised into
// a 960 x 540 frame of its own in memory, with no GL library, driver or display.
//
//   useSoftGl()   points `gl` at the CPU rasteriser, afresh: no textures, GL's default state
//                 and a black frame; setupView(960, 540) then sets the view as on a GL surface
//   softFrame()   the frame drawFrame last drew: 960 x 540 RGB bytes, top row first, in the
//                 back end's own buffer (valid until the next drawing)
//
// It draws as Mesa's llvmpipe does, close to the byte (see docs/architecture.md, "The
// seams"). What the picture never asks for is left out: a triangle takes the colour current
// at its last vertex, blending is src-alpha / one-minus-src-alpha only (other factors draw
// unblended), textures are RGBA bytes wrapped by GL_REPEAT or GL_CLAMP, points and lines
// draw nothing. One thread; the loops take SSE2.
#pragma once
#include <cstdint>

void useSoftGl();
const uint8_t *softFrame();
