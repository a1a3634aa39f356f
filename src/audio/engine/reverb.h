// reverb.h - the reverb as it runs in a mixer (inside the engine only).
#pragma once
#include "engine.h"

class Mixer::RunningReverb {
 public:
  RunningReverb(const Reverb &definition, unsigned sampleRate);
  // Processes planar stereo in place.
  void filter(float *left, float *right, unsigned frames);
  void setWet(float wet);

  struct Delay {
    float *buffer;
    unsigned length;
    unsigned index;
    float store;  // the comb's lowpass state; unused by the allpasses
  };

 private:
  static constexpr unsigned chunkFrames = 256;

  void filterChunk(float *left, float *right, unsigned frames);

  float feedback, damp1, damp2, wet1, wet2;
  float dryGain = 0, wetGain = 0;
  std::vector<float> memory;
  Delay combs[2][8];
  Delay allpasses[2][4];
  float input[chunkFrames] = {};
  float wet[2][chunkFrames] = {};
};
