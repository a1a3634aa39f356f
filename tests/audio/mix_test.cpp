// mix_test.cpp - voices: volume and pan per channel, overlap, the voice table, clocked starts.
#include <gtest/gtest.h>

#include <cmath>

#include "oggfixture.h"

// An engine without a device and without round-off, so the mix is the plain sum of voices.
struct LinearMix : testing::Test {
  Mixer engine;
  Sample sound;
  void SetUp() override {
    ASSERT_EQ(engine.start(44100, 2048, Clip::Hard), EngineOk);
    loadSignal(sound, noise(3000, 0.2f, 7), 1);
  }
  // The sample as it should sound when started `at` frames into the mix, with a gain.
  void addExpected(std::vector<float> &into, unsigned at, float gain) const {
    for (unsigned i = 0; i < sound.frames() && at + i < into.size(); ++i)
      into[at + i] += sound.channelData(0)[i] * gain;
  }
};

static void expectSignal(const std::vector<float> &got, const std::vector<float> &want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-6) << "frame " << i;
}

struct GainCase {
  float volume, pan;
  double left, right;  // volume * cos((pan + 1) pi / 4), volume * sin((pan + 1) pi / 4)
};

class Gains : public testing::TestWithParam<GainCase> {};

TEST_P(Gains, VolumeAndPanLandOnEachChannel) {
  const GainCase &c = GetParam();
  Mixer engine;
  engine.start(44100, 2048, Clip::Hard);
  std::vector<float> left = noise(2000, 0.3f, 1), right = noise(2000, 0.3f, 2);
  for (unsigned channels : {1u, 2u}) {
    SCOPED_TRACE(channels == 1 ? "mono sample" : "stereo sample");
    Sample sample;
    loadSignal(sample, channels == 1 ? left : interleave(left, right), channels);
    engine.play(sample, c.volume, c.pan);
    std::vector<float> out = mixFrames(engine, sample.frames() + 100);
    for (unsigned i = 0; i < sample.frames() + 100; ++i) {
      bool in = i < sample.frames();
      ASSERT_NEAR(out[2 * i], in ? sample.channelData(0)[i] * c.left : 0, 1e-6) << i;
      ASSERT_NEAR(out[2 * i + 1], in ? sample.channelData(1)[i] * c.right : 0, 1e-6) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pans, Gains,
                         testing::Values(GainCase{1, 0, M_SQRT1_2, M_SQRT1_2},
                                         GainCase{0.5f, -1, 0.5, 0}, GainCase{0.8f, 1, 0, 0.8},
                                         GainCase{1, 0.5f, 0.38268343, 0.92387953},
                                         GainCase{2, -0.5f, 1.84775907, 0.76536686},
                                         GainCase{0, 0.3f, 0, 0}));

TEST_F(LinearMix, PlaysOfOneSampleOverlap) {
  engine.play(sound, 1, -1);
  std::vector<float> head = mixFrames(engine, 300);
  engine.play(sound, 0.5f, -1);
  EXPECT_EQ(engine.activeVoices(), 2u);
  std::vector<float> tail = mixFrames(engine, 3500);
  head.insert(head.end(), tail.begin(), tail.end());

  std::vector<float> want(3800);
  addExpected(want, 0, 1);
  addExpected(want, 300, 0.5f);
  expectSignal(channel(head, 0), want);
  EXPECT_EQ(engine.activeVoices(), 0u);
}

TEST_F(LinearMix, EmptySampleEndsAtOnceWithoutSound) {
  Sample empty;
  engine.play(empty, 1, 0);
  engine.playClocked(0.5, empty, 1, 0);
  EXPECT_EQ(engine.activeVoices(), 0u);
  EXPECT_EQ(energy(mixFrames(engine, 1000), 0, 2000), 0);
}

// Every voice is mixed up to the table's size; one more play takes the voice started longest
// ago, here the only one on the left.
TEST_F(LinearMix, FullVoiceTableGivesUpTheOldestVoice) {
  engine.play(sound, 1, -1);
  mixFrames(engine, 10);
  const float share = 1.0f / Mixer::maxVoices;
  for (unsigned i = 0; i < Mixer::maxVoices - 1; ++i) engine.play(sound, share, 1);
  EXPECT_EQ(engine.activeVoices(), Mixer::maxVoices);
  engine.play(sound, share, 1);
  EXPECT_EQ(engine.activeVoices(), Mixer::maxVoices);
  std::vector<float> out = mixFrames(engine, 3000);
  EXPECT_LT(energy(channel(out, 0), 0, 3000), 1e-20) << "the oldest voice still sounds";
  std::vector<float> want(3000);
  addExpected(want, 0, 1);
  std::vector<float> right = channel(out, 1);
  for (unsigned i = 0; i < 3000; ++i) ASSERT_NEAR(right[i], want[i], 1e-5) << "frame " << i;
}

// Two clocked plays between the same two mixes: where does the second start?
struct ClockCase {
  const char *name;
  double first, second;
  unsigned expectStart;
};

class Clocked : public LinearMix, public testing::WithParamInterface<ClockCase> {};

TEST_P(Clocked, LaterPlaysAreDelayedFromTheReference) {
  const ClockCase &c = GetParam();
  engine.playClocked(c.first, sound, 1, -1);
  engine.playClocked(c.second, sound, 0.5f, -1);
  std::vector<float> want(6000);
  addExpected(want, 0, 1);
  addExpected(want, c.expectStart, 0.5f);
  expectSignal(channel(mixFrames(engine, 6000), 0), want);
}

INSTANTIATE_TEST_SUITE_P(
    Times, Clocked,
    testing::Values(ClockCase{"tenMsLater", 1.0, 1.01, 441}, ClockCase{"sameTime", 2.5, 2.5, 0},
                    ClockCase{"lastFrameOfTheBuffer", 0.0, 2048.0 / 44100, 2048},
                    ClockCase{"pastTheBuffer", 0.0, 2049.0 / 44100, 0},
                    ClockCase{"beforeTheReference", 1.0, 0.99, 0}),
    [](const testing::TestParamInfo<ClockCase> &info) { return std::string(info.param.name); });

TEST_F(LinearMix, EachMixClearsTheClockReference) {
  engine.playClocked(0.5, sound, 1, -1);
  std::vector<float> out = mixFrames(engine, 100);
  // A new interval: 1.0 becomes the reference and starts at once, 1.01 441 frames after it.
  engine.playClocked(1.0, sound, 0.5f, -1);
  engine.playClocked(1.01, sound, 0.25f, -1);
  std::vector<float> tail = mixFrames(engine, 4000);
  out.insert(out.end(), tail.begin(), tail.end());
  std::vector<float> want(4100);
  addExpected(want, 0, 1);
  addExpected(want, 100, 0.5f);
  addExpected(want, 100 + 441, 0.25f);
  expectSignal(channel(out, 0), want);
}

TEST_F(LinearMix, ClockedDelaysRunAcrossBuffers) {
  engine.playClocked(1.0, sound, 1, -1);
  engine.playClocked(1.04, sound, 0.5f, -1);  // 1764 frames later
  std::vector<float> out;
  for (int i = 0; i < 40; ++i) {  // in pieces of 100 frames
    std::vector<float> part = mixFrames(engine, 100);
    out.insert(out.end(), part.begin(), part.end());
  }
  std::vector<float> want(4000);
  addExpected(want, 0, 1);
  addExpected(want, 1764, 0.5f);
  expectSignal(channel(out, 0), want);
}
