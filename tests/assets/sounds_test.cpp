// sounds_test.cpp - the generated samples, decoded: format, length, level, a silent end,
// and the pitch of every note against the slot its file goes to.
#include <gtest/gtest.h>

#include <cmath>

#include "assetfiles.h"
#include "notepitch.h"

static const double pi = 3.14159265358979323846;

static Sound decodedSound(const std::string &path) {
  Sound s;
  EXPECT_TRUE(decodeSound(builtAsset(path), s)) << path;
  return s;
}

static double seconds(const Sound &s) { return (double)s.samples.size() / s.rate; }

static double peakDb(const Sound &s) {
  float peak = 0.0f;
  for (float v : s.samples) peak = std::fmax(peak, std::fabs(v));
  return 20.0 * std::log10(peak);
}

static float tailPeak(const Sound &s, double tailSec) {
  size_t n = (size_t)(tailSec * s.rate), from = s.samples.size() - n;
  float peak = 0.0f;
  for (size_t i = from; i < s.samples.size(); i++) peak = std::fmax(peak, std::fabs(s.samples[i]));
  return peak;
}

// Magnitude of the spectrum at hz over a Hann-windowed stretch (Goertzel).
static double magnitudeAt(const std::vector<double> &windowed, double hz, int rate) {
  double k = 2.0 * std::cos(2.0 * pi * hz / rate), s1 = 0.0, s2 = 0.0;
  for (double v : windowed) {
    double s0 = v + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2);
}

static std::vector<double> hannStretch(const Sound &s, double fromSec, double lengthSec) {
  size_t from = (size_t)(fromSec * s.rate);
  size_t n = std::min((size_t)(lengthSec * s.rate), s.samples.size() - from);
  std::vector<double> w(n);
  for (size_t i = 0; i < n; i++)
    w[i] = s.samples[from + i] * (0.5 - 0.5 * std::cos(2.0 * pi * i / (n - 1)));
  return w;
}

// The strongest frequency between lo and hi: a 2 Hz scan over a short stretch finds the
// peak, a 0.02 Hz scan over a longer one places it.
static double dominantHz(const Sound &s, double lo, double hi) {
  std::vector<double> shortStretch = hannStretch(s, 0.02, 0.25);
  double best = lo, bestMag = -1.0;
  for (double hz = lo; hz <= hi; hz += 2.0) {
    double m = magnitudeAt(shortStretch, hz, s.rate);
    if (m > bestMag) best = hz, bestMag = m;
  }
  std::vector<double> longStretch = hannStretch(s, 0.02, 1.2);
  double coarse = best;
  bestMag = -1.0;
  for (double hz = coarse - 3.0; hz <= coarse + 3.0; hz += 0.02) {
    double m = magnitudeAt(longStretch, hz, s.rate);
    if (m > bestMag) best = hz, bestMag = m;
  }
  return best;
}

static double cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

// Measured once per file: the pitch of "snd/n.ogg".
static double notePitch(int n) {
  static double cache[noteCount + 1];
  if (cache[n] == 0.0)
    cache[n] = dominantHz(decodedSound("snd/" + std::to_string(n) + ".ogg"), 80.0, 3000.0);
  return cache[n];
}

TEST(Samples, everySampleIsMono44100) {
  for (const AssetFile &f : assetFiles) {
    if (f.width != 0) continue;
    SCOPED_TRACE(f.path);
    Sound s = decodedSound(f.path);
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.channels, 1);
    EXPECT_FALSE(s.samples.empty());
  }
}

class NoteFile : public testing::TestWithParam<int> {};

TEST_P(NoteFile, ringsAtItsSlotsPitch) {
  int n = GetParam(), slot = noteSlotOfFile(n);
  EXPECT_NEAR(cents(notePitch(n), noteHz[slot]), 0.0, 3.0) << "slot " << slot;
}

TEST_P(NoteFile, lengthLevelAndSilentEnd) {
  Sound s = decodedSound("snd/" + std::to_string(GetParam()) + ".ogg");
  EXPECT_GE(seconds(s), 1.5);
  EXPECT_LE(seconds(s), 3.5);
  EXPECT_GE(peakDb(s), -6.0);
  EXPECT_LE(peakDb(s), -1.0);
  EXPECT_LT(tailPeak(s, 0.02), 1e-4f);
  EXPECT_EQ(s.samples.back(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteFile, testing::Range(1, noteCount + 1));

TEST(Notes, slotsMapOneToOne) {
  bool seen[noteCount] = {};
  for (int n = 1; n <= noteCount; n++) {
    int slot = noteSlotOfFile(n);
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, noteCount);
    EXPECT_FALSE(seen[slot]) << "file " << n;
    seen[slot] = true;
  }
  EXPECT_EQ(noteSlotOfFile(1), 9);
  EXPECT_EQ(noteSlotOfFile(18), 0);
  EXPECT_EQ(noteSlotOfFile(17), 17);
}

TEST(Notes, pitchRisesWithTheSlotOverThreeOctaves) {
  double bySlot[noteCount];
  for (int n = 1; n <= noteCount; n++) bySlot[noteSlotOfFile(n)] = notePitch(n);
  for (int slot = 1; slot < noteCount; slot++)
    EXPECT_GT(bySlot[slot], bySlot[slot - 1] * 1.05) << "slot " << slot;  // at least a semitone
  double octaves = std::log2(bySlot[noteCount - 1] / bySlot[0]);
  EXPECT_GE(octaves, 3.0);
  EXPECT_LE(octaves, 4.0);
}

// A major pentatonic: every step is a whole tone (200 cents) or a minor third (300).
TEST(Notes, intendedPitchesFormAPentatonicScale) {
  for (int slot = 1; slot < noteCount; slot++) {
    double step = cents(noteHz[slot], noteHz[slot - 1]);
    EXPECT_TRUE(std::fabs(step - 200.0) < 0.5 || std::fabs(step - 300.0) < 0.5)
        << "slot " << slot << ": " << step << " cents";
  }
}

class HitFile : public testing::TestWithParam<const char *> {};

TEST_P(HitFile, shortLevelledAndSilentAtTheEnd) {
  Sound s = decodedSound(std::string("snd/") + GetParam() + ".ogg");
  EXPECT_LT(seconds(s), 0.3);
  EXPECT_GE(peakDb(s), -6.0);
  EXPECT_LE(peakDb(s), -1.0);
  EXPECT_LT(tailPeak(s, 0.01), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Hits, HitFile, testing::Values("d1", "d2", "d3", "d4"));

// The knock is low and woody, the three ticks bright and each on a pitch of its own.
TEST(Hits, knockIsLowTicksAreBrightAndDistinct) {
  EXPECT_LT(dominantHz(decodedSound("snd/d1.ogg"), 80.0, 6000.0), 1000.0);
  double previous = 0.0;
  for (const char *tick : {"snd/d2.ogg", "snd/d3.ogg", "snd/d4.ogg"}) {
    double hz = dominantHz(decodedSound(tick), 80.0, 6000.0);
    EXPECT_GT(hz, 1500.0) << tick;
    EXPECT_GT(hz, previous * 1.05) << tick;
    previous = hz;
  }
}
