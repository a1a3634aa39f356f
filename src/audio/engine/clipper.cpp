// clipper.cpp - the round-off curve and the hard clamp of the output.
#include "clipper.h"

static inline float clamp(float x, float limit) {
  x = x < -limit ? -limit : x;
  return x > limit ? limit : x;
}

void clipRoundoff(float *samples, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    float x = samples[i];
    float curve = 0.95f * (0.87f * x - 0.1f * x * x * x);
    samples[i] = x <= -1.65f ? -roundoffCeiling : x >= 1.65f ? roundoffCeiling : curve;
  }
}

void clipHard(float *samples, unsigned count) {
  for (unsigned i = 0; i < count; ++i) samples[i] = clamp(samples[i], 1.0f);
}
