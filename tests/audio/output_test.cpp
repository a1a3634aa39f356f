// output_test.cpp - what the mix does after the voices: the global reverb and the clipper.
#include <gtest/gtest.h>

#include <cmath>

#include "clipper.h"
#include "oggfixture.h"

// The classic reverb model, written plainly, one frame at a time, at 44100 Hz with room size
// 0.5, damp 0.5 and width 1: per channel the input (left + right) x 0.015 runs through 8
// lowpass-feedback combs in parallel and 4 allpasses in series.
static std::vector<float> reverbModel(const std::vector<float> &stereo) {
  const unsigned combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const unsigned allpasses[4] = {556, 441, 341, 225};
  const float feedback = 0.5f * 0.28f + 0.7f, damp = 0.5f * 0.4f;
  std::vector<float> out(stereo.size());
  for (unsigned c = 0; c < 2; ++c) {
    std::vector<std::vector<float>> comb, allpass;
    for (unsigned length : combs) comb.emplace_back(length + 23 * c);
    for (unsigned length : allpasses) allpass.emplace_back(length + 23 * c);
    float store[8] = {};
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
      float input = (stereo[2 * i] + stereo[2 * i + 1]) * 0.015f;
      float sum = 0;
      for (unsigned k = 0; k < 8; ++k) {
        float &slot = comb[k][i % comb[k].size()];
        float delayed = slot;
        store[k] = delayed * (1 - damp) + store[k] * damp;
        slot = input + store[k] * feedback;
        sum += delayed;
      }
      for (std::vector<float> &line : allpass) {
        float &slot = line[i % line.size()];
        float delayed = slot;
        slot = sum + delayed * 0.5f;
        sum = delayed - sum;
      }
      out[2 * i + c] = sum;
    }
  }
  return out;
}

// A click: a short noise burst, 2 ms, then silence while the tail rings.
static void playClick(Mixer &engine, Sample &click, float wet, bool withReverb) {
  static Reverb reverb;
  engine.start(44100, 2048, Clip::Hard);
  if (withReverb) {
    engine.setReverb(reverb);
    engine.setWet(wet);
  }
  engine.play(click, 0.3f, -0.5f);
}

class ReverbOutput : public testing::TestWithParam<float> {};

// out = 2 (1 - wet) x dry + 3 wet x the reverb model: at 0 the dry signal doubled, at 0.25 the
// dry x 1.5 and the tail at 0.75 of the model, at 1 no dry and the tail at 3 times the model.
TEST_P(ReverbOutput, IsTheDryAndTheModelsTailInTheirShares) {
  const float wet = GetParam();
  const unsigned frames = 44100;
  Sample click;
  loadSignal(click, noise(88, 0.9f, 4), 1);
  Mixer plain, reverberated;
  playClick(plain, click, wet, false);
  playClick(reverberated, click, wet, true);
  std::vector<float> dry = mixFrames(plain, frames), out = mixFrames(reverberated, frames);
  std::vector<float> model = reverbModel(dry);
  double tail = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double want = 2 * (1 - wet) * dry[i] + 3 * wet * model[i];
    ASSERT_NEAR(out[i], want, 1e-6) << "sample " << i;
    tail += model[i] * model[i];
  }
  EXPECT_GT(tail, 1e-3) << "the click left no tail";
  // The shortest comb delays the model's first echo: until then only the dry click sounds.
  for (size_t i = 0; i < 2 * 1116; ++i) ASSERT_EQ(out[i], (float)(2 * (1 - wet)) * dry[i]);
}

INSTANTIATE_TEST_SUITE_P(Wet, ReverbOutput, testing::Values(0.0f, 0.25f, 1.0f));

// The wet level belongs to the running reverb: set before there is one it is lost, and a
// reverb starts at wet 1; a start takes the reverb out, as it was made for the old rate.
TEST(Reverb, StartsAtWetOneAndGoesWithAStart) {
  static Sample click;
  loadSignal(click, noise(88, 0.9f, 4), 1);
  static Reverb reverb;
  auto mixedAfter = [](void (*setUp)(Mixer &)) {
    Mixer engine;
    engine.start(44100, 2048, Clip::Hard);
    setUp(engine);
    engine.play(click, 0.3f, -0.5f);
    return mixFrames(engine, 4000);
  };
  std::vector<float> wetOne = mixedAfter([](Mixer &m) { m.setReverb(reverb); });
  std::vector<float> dry = mixedAfter([](Mixer &) {});
  EXPECT_NE(wetOne, dry);
  EXPECT_EQ(mixedAfter([](Mixer &m) {
              m.setWet(0.25f);
              m.setReverb(reverb);
            }),
            wetOne);
  EXPECT_NE(mixedAfter([](Mixer &m) {
              m.setReverb(reverb);
              m.setWet(0.25f);
            }),
            wetOne);
  EXPECT_EQ(mixedAfter([](Mixer &m) {
              m.setReverb(reverb);
              m.start(44100, 2048, Clip::Hard);
            }),
            dry);
}

// The round-off curve at its edges: y = 0.95 (0.87x - 0.1x^3) inside |x| < 1.65, the ceiling
// 0.95 x 0.9862875 from there on, and a gain of 0.8265 for quiet signals.
TEST(Clipper, RoundOffCurveMeetsItsCeilingAt165) {
  const float ceiling = 0.95f * 0.9862875f;
  EXPECT_NEAR(roundoffCeiling, 0.9370, 1e-4);
  struct {
    float x, y;
  } table[] = {
      {0, 0},
      {1e-4f, 0.8265e-4f},
      {0.01f, 0.95f * (0.0087f - 1e-7f)},
      {0.5f, 0.95f * (0.435f - 0.0125f)},
      {1, 0.95f * 0.77f},
      {1.6499f, 0.95f * (0.87f * 1.6499f - 0.1f * 1.6499f * 1.6499f * 1.6499f)},
      {1.65f, ceiling},
      {1.7f, ceiling},
      {40, ceiling},
      {1e30f, ceiling},
      {INFINITY, ceiling},
  };
  for (const auto &row : table) {
    for (float sign : {1.0f, -1.0f}) {
      float x = sign * row.x;
      clipRoundoff(&x, 1);
      EXPECT_NEAR(x, sign * row.y, 1e-6) << "x = " << sign * row.x;
    }
  }
  // Rising all the way up to the ceiling, never past it.
  float previous = 0;
  for (float x = 0.001f; x < 2; x += 0.001f) {
    float y = x;
    clipRoundoff(&y, 1);
    ASSERT_GE(y, previous) << "x = " << x;
    ASSERT_LE(y, ceiling) << "x = " << x;
    previous = y;
  }
  EXPECT_EQ(previous, ceiling);
}

// Many loud voices at once through both clippers.
TEST(Clipper, KeepsEverySampleWithinRange) {
  for (Clip clip : {Clip::Hard, Clip::Roundoff}) {
    SCOPED_TRACE(clip == Clip::Roundoff ? "round-off" : "hard");
    const float limit = clip == Clip::Roundoff ? roundoffCeiling : 1;
    Mixer engine;
    engine.start(44100, 2048, clip);
    Sample sample;
    loadSignal(sample, tone(4000, 441, 44100, 0.9f), 1);
    for (int i = 0; i < 64; ++i) engine.play(sample, 2, (i % 3) - 1.0f);
    std::vector<float> out = mixFrames(engine, 4000);
    float peak = 0;
    for (float v : out) {
      ASSERT_LE(std::fabs(v), limit);
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_EQ(peak, limit);
  }
}

TEST(Clipper, TheEngineRoundsOffItsOutputWhenAsked) {
  Mixer engine;
  engine.start(44100, 2048, Clip::Roundoff);
  std::vector<float> swell = tone(8000, 441, 44100, 0.5f);  // rising from silence to 0.5
  for (unsigned i = 0; i < swell.size(); ++i) swell[i] *= (float)i / swell.size();
  Sample sample;
  loadSignal(sample, swell, 1);
  const float volume = 4;  // full left: the left gain is the volume, up to |x| = 2
  engine.play(sample, volume, -1);
  std::vector<float> out = channel(mixFrames(engine, 8000), 0);
  unsigned flat = 0;
  for (unsigned i = 0; i < sample.frames(); ++i) {
    float x = sample.channelData(0)[i] * volume;
    float curve = x;
    clipRoundoff(&curve, 1);
    ASSERT_EQ(out[i], curve) << "x = " << x;
    flat += std::fabs(x) >= 1.65f;
  }
  EXPECT_GT(flat, 100u);
}
