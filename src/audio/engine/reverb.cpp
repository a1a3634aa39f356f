// reverb.cpp - the reverb: 8 lowpass-feedback combs and 4 allpasses per channel, and its
// output stage.
#include <algorithm>
#include <cmath>

#include "reverb.h"

using Delay = Mixer::RunningReverb::Delay;

// The classic public tunings, in frames at 44100 Hz; other rates scale the delays.
static const unsigned combTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
static const unsigned allpassTuning[4] = {556, 441, 341, 225};
static const unsigned stereoSpread = 23;
static const float fixedGain = 0.015f;
static const float scaleDamp = 0.4f;
static const float scaleRoom = 0.28f;
static const float offsetRoom = 0.7f;
static const float allpassFeedback = 0.5f;
static const float scaleWet = 3;
static const float scaleDry = 2;

// The longest stretch, at most `frames`, in which the delay line does not wrap around: within
// it every place of the line is read and then written once, so the frames are independent.
static unsigned unwrappedRun(const Delay &delay, unsigned frames) {
  return std::min(frames, delay.length - delay.index);
}

static void advance(Delay &delay, unsigned frames) {
  delay.index += frames;
  if (delay.index == delay.length) delay.index = 0;
}

// The eight combs of one channel side by side over stretches in which none wraps: each
// comb's lowpass state is a serial chain from frame to frame, and eight at once keep the
// processor busy. Writes their summed outputs to `out` as a cleared sum plus
// (o0 + o1) + (o2 + o3), plus (o4 + o5) + (o6 + o7).
static void combOctet(Delay *comb, const float *in, float *out, unsigned frames, float feedback,
                      float damp1, float damp2) {
  float s0 = comb[0].store, s1 = comb[1].store, s2 = comb[2].store, s3 = comb[3].store;
  float s4 = comb[4].store, s5 = comb[5].store, s6 = comb[6].store, s7 = comb[7].store;
  for (unsigned done = 0; done < frames;) {
    unsigned run = frames - done;
    for (unsigned k = 0; k < 8; ++k) run = unwrappedRun(comb[k], run);
    float *b0 = comb[0].buffer + comb[0].index, *b1 = comb[1].buffer + comb[1].index;
    float *b2 = comb[2].buffer + comb[2].index, *b3 = comb[3].buffer + comb[3].index;
    float *b4 = comb[4].buffer + comb[4].index, *b5 = comb[5].buffer + comb[5].index;
    float *b6 = comb[6].buffer + comb[6].index, *b7 = comb[7].buffer + comb[7].index;
    const float *x = in + done;
    float *w = out + done;
    for (unsigned i = 0; i < run; ++i) {
      float xi = x[i];
      float o0 = b0[i], o1 = b1[i], o2 = b2[i], o3 = b3[i];
      float o4 = b4[i], o5 = b5[i], o6 = b6[i], o7 = b7[i];
      s0 = o0 * damp2 + s0 * damp1;
      s1 = o1 * damp2 + s1 * damp1;
      s2 = o2 * damp2 + s2 * damp1;
      s3 = o3 * damp2 + s3 * damp1;
      s4 = o4 * damp2 + s4 * damp1;
      s5 = o5 * damp2 + s5 * damp1;
      s6 = o6 * damp2 + s6 * damp1;
      s7 = o7 * damp2 + s7 * damp1;
      b0[i] = xi + s0 * feedback;
      b1[i] = xi + s1 * feedback;
      b2[i] = xi + s2 * feedback;
      b3[i] = xi + s3 * feedback;
      b4[i] = xi + s4 * feedback;
      b5[i] = xi + s5 * feedback;
      b6[i] = xi + s6 * feedback;
      b7[i] = xi + s7 * feedback;
      w[i] = (0.0f + ((o0 + o1) + (o2 + o3))) + ((o4 + o5) + (o6 + o7));
    }
    for (unsigned k = 0; k < 8; ++k) advance(comb[k], run);
    done += run;
  }
  comb[0].store = s0, comb[1].store = s1, comb[2].store = s2, comb[3].store = s3;
  comb[4].store = s4, comb[5].store = s5, comb[6].store = s6, comb[7].store = s7;
}

// One stretch of an allpass that does not wrap: every frame on its own, so it vectorises.
static void allpassRun(float *__restrict buffer, float *__restrict signal, unsigned frames) {
  for (unsigned i = 0; i < frames; ++i) {
    float delayed = buffer[i];
    buffer[i] = signal[i] + delayed * allpassFeedback;
    signal[i] = delayed - signal[i];
  }
}

static void allpass(Delay &delay, float *signal, unsigned frames) {
  for (unsigned done = 0; done < frames;) {
    unsigned run = unwrappedRun(delay, frames - done);
    allpassRun(delay.buffer + delay.index, signal + done, run);
    advance(delay, run);
    done += run;
  }
}

Mixer::RunningReverb::RunningReverb(const Reverb &definition, unsigned sampleRate) {
  auto frames = [sampleRate](unsigned tuning) {
    unsigned length = (unsigned)std::lround((double)tuning * sampleRate / 44100);
    return length ? length : 1;
  };
  size_t total = 0;
  for (unsigned c = 0; c < 2; ++c) {
    for (unsigned tuning : combTuning) total += frames(tuning + c * stereoSpread);
    for (unsigned tuning : allpassTuning) total += frames(tuning + c * stereoSpread);
  }
  memory.assign(total, 0.0f);
  float *next = memory.data();
  for (unsigned c = 0; c < 2; ++c) {
    for (unsigned k = 0; k < 8; ++k) {
      unsigned length = frames(combTuning[k] + c * stereoSpread);
      combs[c][k] = {next, length, 0, 0};
      next += length;
    }
    for (unsigned k = 0; k < 4; ++k) {
      unsigned length = frames(allpassTuning[k] + c * stereoSpread);
      allpasses[c][k] = {next, length, 0, 0};
      next += length;
    }
  }
  feedback = definition.roomSize * scaleRoom + offsetRoom;
  damp1 = definition.damp * scaleDamp;
  damp2 = 1 - damp1;
  // The width mixes each channel's reverb with a share of the other's.
  wet1 = definition.width / 2 + 0.5f;
  wet2 = (1 - definition.width) / 2;
  setWet(1);
}

void Mixer::RunningReverb::setWet(float wet) {
  dryGain = scaleDry * (1 - wet);
  wetGain = scaleWet * wet;
}

void Mixer::RunningReverb::filter(float *left, float *right, unsigned frames) {
  for (unsigned done = 0; done < frames; done += chunkFrames) {
    unsigned count = frames - done < chunkFrames ? frames - done : chunkFrames;
    filterChunk(left + done, right + done, count);
  }
}

void Mixer::RunningReverb::filterChunk(float *left, float *right, unsigned frames) {
  for (unsigned i = 0; i < frames; ++i) input[i] = (left[i] + right[i]) * fixedGain;
  for (unsigned c = 0; c < 2; ++c) {
    combOctet(combs[c], input, wet[c], frames, feedback, damp1, damp2);
    for (Delay &delay : allpasses[c]) allpass(delay, wet[c], frames);
  }
  for (unsigned i = 0; i < frames; ++i) {
    float reverbLeft = wet[0][i] * wet1 + wet[1][i] * wet2;
    float reverbRight = wet[1][i] * wet1 + wet[0][i] * wet2;
    left[i] = left[i] * dryGain + reverbLeft * wetGain;
    right[i] = right[i] * dryGain + reverbRight * wetGain;
  }
}
