// softsample.h - texture sampling of the CPU back end: the level or levels a triangle reads
// (its texture coordinates change at one rate over the whole triangle, so this is chosen
// once), then one filtered RGBA value in 0..1 per pixel. Coordinates wrap with GL_REPEAT;
// any other wrap mode is taken as GL_CLAMP, the one the picture sets.
#pragma once
#include "softstate.h"

struct SampleSetup {
  const SoftTexture *texture;
  const SoftLevel *level, *next;  // next: the next smaller level, when two are blended
  float nextWeight;               // share of next
  GLenum filter;                  // GL_NEAREST or GL_LINEAR within a level
};

// From the rates of s and t per pixel across and down.
SampleSetup setupSampling(const SoftTexture &texture, int32_t levelCount, float dsdx, float dsdy,
                          float dtdx, float dtdy);
void sampleTexture(const SampleSetup &setup, float s, float t, float out[4]);
