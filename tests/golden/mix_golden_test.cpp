// mix_golden_test.cpp - the offline mix of a fixed score of plays, pinned bit for bit, so that
// any change to the mixer's speed can be shown to leave every output sample as it was.
#include <gtest/gtest.h>

#include <vector>

#include "engine.h"
#include "hash.h"
#include "oggfixture.h"

namespace {

struct MixCase {
  const char *name;
  Clip clip;
  bool reverb;
  unsigned rate;
  const char *hash;
};

void PrintTo(const MixCase &c, std::ostream *out) { *out << c.name; }

uint64_t hashSample(uint64_t hash, const Sample &sample) {
  for (unsigned c = 0; c < sample.channels(); ++c)
    hash = hashBytes(hash, sample.channelData(c), sample.frames() * sizeof(float));
  return hash;
}

class OfflineMix : public testing::TestWithParam<MixCase> {};

TEST_P(OfflineMix, IsUnchanged) {
  const MixCase &c = GetParam();
  Sample tonal, stereo;
  loadSignal(tonal, tone(57000, 330, 44100, 0.6f), 1);
  loadSignal(stereo, interleave(noise(30000, 0.5f, 3), tone(30000, 97, 44100, 0.7f)), 2);
  // The decoded input first: when only this changes, the decoder did, not the mixer.
  ASSERT_EQ(hex(hashSample(hashSample(hashStart, tonal), stereo)), "65ade39b6cb6c348");

  Mixer engine;
  Reverb reverb;
  ASSERT_EQ(engine.start(c.rate, 2048, c.clip), EngineOk);
  if (c.reverb) {
    engine.setReverb(reverb);
    engine.setWet(0.25f);
  }
  // Buffers of uneven sizes; before each, plays at once and clocked plays 5 ms apart, with
  // volumes loud enough to reach the clipper and pans across the field.
  const unsigned sizes[] = {2048, 1000, 37, 4096, 512, 2047};
  uint64_t hash = hashStart;
  double clock = 0;
  for (unsigned k = 0; k < 120; ++k) {
    if (k % 3 == 0) engine.play(tonal, 0.2f + 0.1f * (float)(k % 25), (float)(k % 9) / 4 - 1);
    if (k % 4 == 1) engine.play(stereo, 0.7f, (float)(k % 5) / 2 - 1);
    for (unsigned n = 0; n < k % 4; ++n)
      engine.playClocked(clock + n * 0.005, tonal, 0.4f, (float)n / 3 - 0.5f);
    clock += 0.05;
    std::vector<float> out = mixFrames(engine, sizes[k % 6]);
    hash = hashBytes(hash, out.data(), out.size() * sizeof(float));
  }
  EXPECT_EQ(hex(hash), c.hash);
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, OfflineMix,
    testing::Values(
        MixCase{"roundoffReverb", Clip::Roundoff, true, 44100, "503e81bf0fec1c7c"},
        MixCase{"hardDry", Clip::Hard, false, 44100, "19af69794ae26fed"},
        // Other rates scale the reverb's delays: at 1000 Hz they are shorter than its chunks.
        MixCase{"reverbAt1000", Clip::Roundoff, true, 1000, "2ee72ba934ae1a3a"},
        MixCase{"reverbAt96000", Clip::Roundoff, true, 96000, "42ce11a7f29d3935"}),
    [](const testing::TestParamInfo<MixCase> &info) { return std::string(info.param.name); });

}  // namespace
