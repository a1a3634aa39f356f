// wav_test.cpp - samples: decoding, resampling to the output rate, failures leave them empty.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "oggfixture.h"

// Frequency of a sine from its rising zero crossings, away from the ends.
static double measuredHz(const float *data, unsigned frames, unsigned rate) {
  double first = -1, last = -1;
  // Starts at -1 because n crossings enclose n - 1 cycles. With fewer than two crossings the final
  // division is by zero and gives NaN or an infinity, which fails the EXPECT_NEAR in the caller.
  int cycles = -1;
  // For 8000 frames this scans i from 800 to 7198; the i + 1 in the bound keeps data[i + 1] inside
  // the kept part.
  for (unsigned i = frames / 10; i + 1 < frames - frames / 10; ++i) {
    if (data[i] < 0 && data[i + 1] >= 0) {
      // The crossing is placed between the two samples by linear interpolation: -0.1 followed by
      // 0.3 gives i + 0.25. The divisor cannot be zero, since the first value is negative and the
      // second is not.
      double at = i + data[i] / (data[i] - data[i + 1]);
      if (first < 0) first = at;
      last = at;
      ++cycles;
    }
  }
  return cycles * (double)rate / (last - first);
}

struct LoadCase {
  const char *name;
  unsigned channels;
  unsigned fileRate;
  unsigned fileFrames;
  // fileFrames * 44100 / fileRate, so 9600 frames at 48000 Hz become 8820.
  unsigned expectFrames;  // at 44100 Hz
};

class WavLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(WavLoad, DecodesWholeFileAtTheOutputRate) {
  const LoadCase &c = GetParam();
  std::vector<float> left = tone(c.fileFrames, 441, c.fileRate, 0.5f);
  // Another pitch than the left, so swapped or mixed-up channels show in the frequency checks.
  std::vector<float> right = tone(c.fileFrames, 882, c.fileRate, 0.25f);
  std::vector<float> signal = c.channels == 1 ? left : interleave(left, right);
  Wav wav;
  loadSignal(wav, signal, c.channels, c.fileRate);

  EXPECT_EQ(wav.channels(), c.channels);
  // Without a rate change the count must match exactly; resampling may be off by up to 4 frames.
  EXPECT_NEAR(wav.frames(), c.expectFrames, c.fileRate == 44100 ? 0 : 4);
  // Same pitch after any conversion, each channel its own.
  EXPECT_NEAR(measuredHz(wav.channelData(0), wav.frames(), 44100), 441, 0.5);
  // A mono sample is read through channel 1 too, and must give the 441 Hz tone there.
  unsigned second = c.channels == 1 ? 0 : 1;
  EXPECT_NEAR(measuredHz(wav.channelData(1), wav.frames(), 44100), second ? 882 : 441, 0.5);
  // Vorbis is lossy, so the peak is compared with a tolerance of a tenth of the amplitude.
  float peak = 0;
  for (unsigned i = 0; i < wav.frames(); ++i)
    peak = std::max(peak, std::fabs(wav.channelData(0)[i]));
  EXPECT_NEAR(peak, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Files, WavLoad,
                         testing::Values(LoadCase{"mono44100", 1, 44100, 8000, 8000},
                                         LoadCase{"stereo44100", 2, 44100, 6000, 6000},
                                         LoadCase{"mono22050", 1, 22050, 11025, 22050},
                                         LoadCase{"stereo22050", 2, 22050, 4000, 8000},
                                         LoadCase{"mono48000", 1, 48000, 9600, 8820}),
                         [](const testing::TestParamInfo<LoadCase> &info) {
                           // Becomes part of the test's name, so it must be unique and hold only
                           // letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(WavLoad, FailuresLeaveTheSampleEmpty) {
  std::string dir = makeTempDir();
  std::string missing = dir + "/none.ogg", garbageFile = dir + "/garbage.ogg";
  std::vector<unsigned char> good = encodeOgg(tone(4000, 441, 44100, 0.5f), 1, 44100);
  std::vector<unsigned char> garbage(5000, 0x5a);
  // 40 bytes end inside the first Ogg page, which takes 58 with its Vorbis identification header.
  std::vector<unsigned char> truncated(good.begin(), good.begin() + 40);
  writeFile(garbageFile, garbage);

  struct Case {
    const char *what;
    // The lambdas capture the buffers and paths above by reference, so they must run within this
    // test.
    std::function<int(Wav &)> load;
    int expect;
  } cases[] = {
      {"missing file", [&](Wav &w) { return w.load(missing.c_str()); }, FILE_NOT_FOUND},
      {"garbage file", [&](Wav &w) { return w.load(garbageFile.c_str()); }, FILE_LOAD_FAILED},
      {"garbage bytes", [&](Wav &w) { return w.loadMem(garbage.data(), garbage.size()); },
       FILE_LOAD_FAILED},
      {"truncated bytes", [&](Wav &w) { return w.loadMem(truncated.data(), truncated.size()); },
       FILE_LOAD_FAILED},
      {"no bytes", [&](Wav &w) { return w.loadMem(nullptr, 0); }, FILE_LOAD_FAILED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Wav wav;  // holding a good sample first: a failed load must not keep it
    ASSERT_EQ(wav.loadMem(good.data(), good.size()), ENGINE_OK);
    EXPECT_EQ(c.load(wav), c.expect);
    EXPECT_EQ(wav.frames(), 0u);
    EXPECT_EQ(wav.channels(), 0u);
  }
  std::remove(garbageFile.c_str());
  // std::remove deletes a directory only when it is empty, so the file goes first.
  std::remove(dir.c_str());
}

TEST(WavLoad, ReadsAFileFromDisk) {
  std::string dir = makeTempDir();
  std::string path = dir + "/tone.ogg";
  writeFile(path, encodeOgg(tone(3000, 441, 44100, 0.5f), 1, 44100));
  Wav wav;
  EXPECT_EQ(wav.load(path.c_str()), ENGINE_OK);
  EXPECT_EQ(wav.frames(), 3000u);
  std::remove(path.c_str());
  std::remove(dir.c_str());
}
