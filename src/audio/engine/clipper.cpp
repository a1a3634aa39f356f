// clipper.cpp - the round-off curve and the hard clamp of the output.
#include "clipper.h"

static inline float clamp(float x, float limit) {
  x = x < -limit ? -limit : x;
  return x > limit ? limit : x;
}

// Two passes: in one loop the compiler folds the clamped ends to constants and the branches
// that come with it stop the loop from being vectorised.
void clipRoundoff(float *samples, unsigned count) {
  for (unsigned i = 0; i < count; ++i) samples[i] = clamp(samples[i], 1.5f);
  for (unsigned i = 0; i < count; ++i) {
    float x = samples[i];
    samples[i] = x - (4.0f / 27.0f) * x * x * x;
  }
}

void clipHard(float *samples, unsigned count) {
  for (unsigned i = 0; i < count; ++i) samples[i] = clamp(samples[i], 1.0f);
}
