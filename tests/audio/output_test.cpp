// output_test.cpp - what the mix does after the voices: the global reverb and the clipper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "oggfixture.h"

TEST(Reverb, NewInstanceStartsFullyWetWithNamedParameters) {
  Soloud engine;
  engine.init(0, Soloud::NULLDRIVER);
  FreeverbFilter reverb;
  EXPECT_EQ(engine.setFilterParameter(0, 0, FreeverbFilter::WET, 0.5f), INVALID_PARAMETER);
  ASSERT_EQ(engine.setGlobalFilter(0, &reverb), ENGINE_OK);
  struct {
    unsigned param;
    const char *name;
    float value;
  } table[] = {{FreeverbFilter::WET, "Wet", 1},
               {FreeverbFilter::FREEZE, "Freeze", 0},
               {FreeverbFilter::ROOMSIZE, "Room size", 0.5f},
               {FreeverbFilter::DAMP, "Damp", 0.5f},
               {FreeverbFilter::WIDTH, "Width", 1}};
  for (const auto &row : table) {
    EXPECT_STREQ(reverb.getParamName(row.param), row.name);
    EXPECT_EQ(engine.getFilterParameter(0, 0, row.param), row.value) << row.name;
  }
  EXPECT_EQ(engine.setFilterParameter(0, 0, FreeverbFilter::WET, 0.25f), ENGINE_OK);
  EXPECT_EQ(engine.getFilterParameter(0, 0, FreeverbFilter::WET), 0.25f);
  // Voices have no filters of their own; only handle 0 addresses a filter.
  EXPECT_EQ(engine.setFilterParameter(5, 0, FreeverbFilter::WET, 0.5f), INVALID_PARAMETER);
  EXPECT_EQ(engine.setGlobalFilter(Soloud::maxFilters, &reverb), INVALID_PARAMETER);
}

// The same short sound through an engine with the reverb at `wet` and one without.
struct WetRun {
  std::vector<float> dry, out;
};

static WetRun runWet(float wet, unsigned frames) {
  std::vector<float> burst = noise(4410, 0.5f, 3);
  WetRun run;
  for (bool withReverb : {false, true}) {
    Soloud engine;
    engine.init(0, Soloud::NULLDRIVER);
    FreeverbFilter reverb;
    if (withReverb) {
      engine.setGlobalFilter(0, &reverb);
      engine.setFilterParameter(0, 0, FreeverbFilter::WET, wet);
    }
    Wav wav;
    loadSignal(wav, burst, 1);
    engine.play(wav, 1, -0.5f);
    (withReverb ? run.out : run.dry) = mixFrames(engine, frames);
  }
  return run;
}

TEST(Reverb, WetZeroIsTheDrySignal) {
  WetRun run = runWet(0, 20000);
  ASSERT_EQ(run.out.size(), run.dry.size());
  EXPECT_EQ(std::memcmp(run.out.data(), run.dry.data(), run.out.size() * sizeof(float)), 0);
}

TEST(Reverb, WetLeavesADecayingTailOnBothChannels) {
  const unsigned sound = 4410, frames = 4410 * 20;  // 0.1 s of sound, 2 s of mix
  WetRun run = runWet(0.25f, frames);
  for (unsigned c = 0; c < 2; ++c) {
    SCOPED_TRACE(c == 0 ? "left" : "right");
    std::vector<float> out = channel(run.out, c), dry = channel(run.dry, c);
    EXPECT_EQ(energy(dry, sound, frames), 0);
    // A quarter of the dry signal goes to the reverb while the sound lasts.
    EXPECT_NEAR(energy(out, 0, 1000) / energy(dry, 0, 1000), 0.5625, 0.05);
    double previous = energy(out, sound, sound + 4410);
    EXPECT_GT(previous, 1e-4);
    for (unsigned at = sound + 4410; at + 4410 <= frames; at += 4410) {
      double now = energy(out, at, at + 4410);
      EXPECT_LT(now, previous) << "window at " << at;
      previous = now;
    }
    EXPECT_LT(previous, energy(out, sound, sound + 4410) * 1e-3);
  }
}

// Many loud voices at once, and single quiet and moderate ones, through both clippers.
TEST(Clipper, KeepsEverySampleWithinRange) {
  for (unsigned flags : {0u, (unsigned)Soloud::CLIP_ROUNDOFF}) {
    SCOPED_TRACE(flags ? "round-off" : "hard");
    Soloud engine;
    engine.init(flags, Soloud::NULLDRIVER);
    Wav wav;
    loadSignal(wav, tone(4000, 441, 44100, 0.9f), 1);
    for (int i = 0; i < 64; ++i) engine.play(wav, 2, (i % 3) - 1.0f);
    std::vector<float> out = mixFrames(engine, 4000);
    float peak = 0;
    for (float v : out) {
      ASSERT_LE(std::fabs(v), 1.0f);
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_GT(peak, 0.99f);
  }
}

TEST(Clipper, RoundOffFollowsItsCurveAndLeavesQuietSoundsNearlyLinear) {
  Soloud engine;
  engine.init(Soloud::CLIP_ROUNDOFF, Soloud::NULLDRIVER);
  std::vector<float> swell = tone(8000, 441, 44100, 0.5f);  // rising from silence to 0.5
  for (unsigned i = 0; i < swell.size(); ++i) swell[i] *= (float)i / swell.size();
  Wav wav;
  loadSignal(wav, swell, 1);
  const float volume = 4;  // full left: the left gain is the volume, up to |x| = 2
  engine.play(wav, volume, -1);
  std::vector<float> out = channel(mixFrames(engine, 8000), 0);
  unsigned quiet = 0, flat = 0;
  for (unsigned i = 0; i < wav.frames(); ++i) {
    double x = wav.channelData(0)[i] * volume;
    double curve = std::fabs(x) >= 1.5 ? (x > 0 ? 1 : -1) : x - 4 * x * x * x / 27;
    ASSERT_NEAR(out[i], curve, 1e-6) << "x = " << x;
    if (std::fabs(x) < 0.1) {
      ASSERT_NEAR(out[i], x, 0.002 * std::fabs(x) + 1e-7) << "x = " << x;
      ++quiet;
    }
    flat += std::fabs(x) >= 1.5;
  }
  EXPECT_GT(quiet, 100u);
  EXPECT_GT(flat, 100u);
}
