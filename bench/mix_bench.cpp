// mix_bench.cpp - one 2048-frame stereo buffer of many voices through the reverb at wet 0.25.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine.h"
#include "oggfixture.h"

static const unsigned bufferFrames = 2048;
static const unsigned sampleRate = 44100;

// A 2 s mono tone through the real encoder and decoder.
static Sample &twoSecondSample() {
  static Sample sample;
  if (sample.frames() == 0) loadSignal(sample, tone(2 * sampleRate, 220, sampleRate, 0.2f), 1);
  return sample;
}

// `voices` plays of the sample at offsets spread evenly over its length, kept at that many:
// a voice that ends is started again before the next buffer, like a looping one.
static void mixVoices(benchmark::State &state, unsigned voices) {
  Sample &sample = twoSecondSample();
  Mixer engine;
  Reverb reverb;
  engine.start(sampleRate, bufferFrames, Clip::Roundoff);
  engine.setReverb(reverb);
  engine.setWet(0.25f);

  std::vector<float> out(2 * bufferFrames);
  std::vector<float> preRoll(2 * sample.frames());
  for (unsigned v = 0; v < voices; ++v) {
    engine.play(sample, 0.5f, (float)v / voices * 2 - 1);
    engine.mix(preRoll.data(), sample.frames() / voices);
  }
  for (auto _ : state) {
    engine.mix(out.data(), bufferFrames);
    benchmark::DoNotOptimize(out.data());
    for (unsigned v = engine.activeVoices(); v < voices; ++v) engine.play(sample, 0.5f, 0);
  }
}
// The reverb and the clipper alone, over silence.
BENCHMARK_CAPTURE(mixVoices, 0, 0)->Name("mix/reverbOnly")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mixVoices, 16, 16)->Name("mix/16voices")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mixVoices, 64, 64)->Name("mix/64voices")->Unit(benchmark::kMicrosecond);
