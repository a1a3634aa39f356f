// freeverb.cpp - the reverb: 8 lowpass-feedback combs and 4 allpasses per channel.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine.h"

// The classic public tunings, in frames at 44100 Hz; other rates scale the delays.
static const unsigned combTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
static const unsigned allpassTuning[4] = {556, 441, 341, 225};
static const unsigned stereoSpread = 23;
static const float fixedGain = 0.015f;
static const float scaleDamp = 0.4f;
static const float scaleRoom = 0.28f;
static const float offsetRoom = 0.7f;
static const float allpassFeedback = 0.5f;

namespace {

struct Delay {
  float *buffer;
  unsigned length;
  unsigned index;
  float store;  // the comb's lowpass state; unused by the allpasses
};

class FreeverbInstance : public FilterInstance {
public:
  FreeverbInstance(const FreeverbFilter &definition, unsigned sampleRate);
  void filter(float *left, float *right, unsigned frames) override;
  void setParameter(unsigned param, float value) override;
  float getParameter(unsigned param) const override;

private:
  static constexpr unsigned chunkFrames = 256;

  void update();
  void filterChunk(float *left, float *right, unsigned frames);

  float params[FreeverbFilter::PARAM_COUNT];
  float gain = 0, feedback = 0, damp1 = 0, damp2 = 0, wet1 = 0, wet2 = 0;
  std::vector<float> memory;
  Delay combs[2][8];
  Delay allpasses[2][4];
  float input[chunkFrames];
  float wet[2][chunkFrames];
};

// Four combs at once: each comb's lowpass state is a serial chain from frame to frame, so
// running four side by side keeps the processor busy. Adds their outputs to `out`.
void combQuad(Delay *comb, const float *in, float *out, unsigned frames, float feedback,
              float damp1, float damp2) {
  float *b0 = comb[0].buffer, *b1 = comb[1].buffer, *b2 = comb[2].buffer, *b3 = comb[3].buffer;
  unsigned l0 = comb[0].length, l1 = comb[1].length, l2 = comb[2].length, l3 = comb[3].length;
  unsigned i0 = comb[0].index, i1 = comb[1].index, i2 = comb[2].index, i3 = comb[3].index;
  float s0 = comb[0].store, s1 = comb[1].store, s2 = comb[2].store, s3 = comb[3].store;
  for (unsigned i = 0; i < frames; ++i) {
    float x = in[i];
    float o0 = b0[i0], o1 = b1[i1], o2 = b2[i2], o3 = b3[i3];
    s0 = o0 * damp2 + s0 * damp1;
    s1 = o1 * damp2 + s1 * damp1;
    s2 = o2 * damp2 + s2 * damp1;
    s3 = o3 * damp2 + s3 * damp1;
    b0[i0] = x + s0 * feedback;
    b1[i1] = x + s1 * feedback;
    b2[i2] = x + s2 * feedback;
    b3[i3] = x + s3 * feedback;
    if (++i0 == l0) i0 = 0;
    if (++i1 == l1) i1 = 0;
    if (++i2 == l2) i2 = 0;
    if (++i3 == l3) i3 = 0;
    out[i] += (o0 + o1) + (o2 + o3);
  }
  comb[0].index = i0, comb[1].index = i1, comb[2].index = i2, comb[3].index = i3;
  comb[0].store = s0, comb[1].store = s1, comb[2].store = s2, comb[3].store = s3;
}

// The longest stretch, at most `frames`, in which the delay line does not wrap around: within
// it every place of the line is read and then written once, so the frames are independent.
unsigned unwrappedRun(const Delay &delay, unsigned frames) {
  return std::min(frames, delay.length - delay.index);
}

// One stretch of an allpass that does not wrap: every frame on its own, so it vectorises.
void allpassRun(float *__restrict buffer, float *__restrict signal, unsigned frames) {
  for (unsigned i = 0; i < frames; ++i) {
    float delayed = buffer[i];
    buffer[i] = signal[i] + delayed * allpassFeedback;
    signal[i] = delayed - signal[i];
  }
}

void allpass(Delay &delay, float *signal, unsigned frames) {
  for (unsigned done = 0; done < frames;) {
    unsigned run = unwrappedRun(delay, frames - done);
    allpassRun(delay.buffer + delay.index, signal + done, run);
    delay.index += run;
    if (delay.index == delay.length) delay.index = 0;
    done += run;
  }
}

FreeverbInstance::FreeverbInstance(const FreeverbFilter &definition, unsigned sampleRate) {
  params[FreeverbFilter::WET] = 1;
  params[FreeverbFilter::FREEZE] = definition.freeze;
  params[FreeverbFilter::ROOMSIZE] = definition.roomSize;
  params[FreeverbFilter::DAMP] = definition.damp;
  params[FreeverbFilter::WIDTH] = definition.width;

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
  update();
}

void FreeverbInstance::update() {
  if (params[FreeverbFilter::FREEZE] >= 0.5f) {
    gain = 0;
    feedback = 1;
    damp1 = 0;
  } else {
    gain = fixedGain;
    feedback = params[FreeverbFilter::ROOMSIZE] * scaleRoom + offsetRoom;
    damp1 = params[FreeverbFilter::DAMP] * scaleDamp;
  }
  damp2 = 1 - damp1;
  // The reverberated signal at the classic default level (wet 1/3 times its scale 3, no
  // dry); the WET parameter then blends it with the dry input.
  float width = params[FreeverbFilter::WIDTH];
  wet1 = width / 2 + 0.5f;
  wet2 = (1 - width) / 2;
}

void FreeverbInstance::setParameter(unsigned param, float value) {
  if (param >= FreeverbFilter::PARAM_COUNT) return;
  params[param] = value;
  update();
}

float FreeverbInstance::getParameter(unsigned param) const {
  return param < FreeverbFilter::PARAM_COUNT ? params[param] : 0;
}

void FreeverbInstance::filter(float *left, float *right, unsigned frames) {
  for (unsigned done = 0; done < frames; done += chunkFrames) {
    unsigned count = frames - done < chunkFrames ? frames - done : chunkFrames;
    filterChunk(left + done, right + done, count);
  }
}

void FreeverbInstance::filterChunk(float *left, float *right, unsigned frames) {
  for (unsigned i = 0; i < frames; ++i) input[i] = (left[i] + right[i]) * gain;
  for (unsigned c = 0; c < 2; ++c) {
    std::memset(wet[c], 0, frames * sizeof(float));
    combQuad(combs[c], input, wet[c], frames, feedback, damp1, damp2);
    combQuad(combs[c] + 4, input, wet[c], frames, feedback, damp1, damp2);
    for (Delay &delay : allpasses[c]) allpass(delay, wet[c], frames);
  }
  float mixWet = params[FreeverbFilter::WET];
  for (unsigned i = 0; i < frames; ++i) {
    float reverbLeft = wet[0][i] * wet1 + wet[1][i] * wet2;
    float reverbRight = wet[1][i] * wet1 + wet[0][i] * wet2;
    left[i] += (reverbLeft - left[i]) * mixWet;
    right[i] += (reverbRight - right[i]) * mixWet;
  }
}

}  // namespace

FilterInstance *FreeverbFilter::createInstance(unsigned sampleRate) const {
  return new FreeverbInstance(*this, sampleRate);
}

const char *FreeverbFilter::getParamName(unsigned param) const {
  static const char *const names[PARAM_COUNT] = {"Wet", "Freeze", "Room size", "Damp", "Width"};
  return param < PARAM_COUNT ? names[param] : nullptr;
}
