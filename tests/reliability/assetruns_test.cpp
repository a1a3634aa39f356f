// assetruns_test.cpp - the real program on damaged asset folders. Many faults share a run (each
// run costs the five-second hold and the ten-second intro): every sample damaged, each in one
// of the four ways; every image damaged the same way, once per way; and both folders missing.
// Each run starts, draws its letters, ends with status 0 when Escape is released, shows a bad
// image as plain colour and plays a bad sample as silence.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assetcopy.h"
#include "programrun.h"

static const std::string buildDir = RUVO_BUILD_DIR;

struct AssetRun {
  const char *name;
  bool samplesBad;  // sample i damaged in way i mod 4
  int imageFault;   // every image damaged this way; -1 for intact images
  bool foldersMissing;
};

static const AssetRun assetRuns[] = {
    {"SamplesDamagedEachWay", true, -1, false},
    {"ImagesMissing", false, Missing, false},
    {"ImagesEmpty", false, Empty, false},
    {"ImagesTruncatedHalfway", false, TruncatedHalfway, false},
    {"ImagesOfRandomBytes", false, RandomBytes, false},
    {"FoldersMissing", false, -1, true},
};

struct DamagedAssets : testing::TestWithParam<AssetRun> {};

TEST_P(DamagedAssets, RunsDrawsAndEndsOnEscape) {
  const AssetRun &c = GetParam();
  std::string dir = copyAssets(buildDir);
  uint32_t seed = 0;
  if (c.samplesBad)
    for (const std::string &file : sampleFiles) {
      AssetFault fault = (AssetFault)(seed++ % assetFaultCount);
      writeDamaged(buildDir + "/" + file, dir + "/" + file, fault, seed);
    }
  if (c.imageFault >= 0)
    for (const std::string &file : imageFiles)
      writeDamaged(buildDir + "/" + file, dir + "/" + file, (AssetFault)c.imageFault, ++seed);
  if (c.foldersMissing) {
    removeFolder(dir + "/snd");
    removeFolder(dir + "/img");
  }

  ProgramRun run =
      runProgram(buildDir + "/ruvo", dir, c.name, [](Program &, const std::string &soundFile) {
        waitForLetters();
        // Twenty seconds of sound: the hits of the first letters.
        waitUntil(20, [&] { return soundFramesWritten(soundFile) > 20 * soundRate; });
      });
  removeFolder(dir);
  ASSERT_TRUE(run.windowShown);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.pixels.size(), 960u * 540u);
  EXPECT_GT(bluePixelsOverUpperRamp(run.pixels), 200) << "no letter disc on the upper ramp";

  bool imagesBad = c.imageFault >= 0 || c.foldersMissing;
  if (imagesBad)
    EXPECT_GT(dominantColourShare(run.pixels), 0.6) << "the layers should be one plain colour";
  else
    EXPECT_GT(colourCount(run.pixels), 500u) << "the layers should be pictures";

  bool samplesBad = c.samplesBad || c.foldersMissing;
  ASSERT_GT(run.sound.size(), 2 * 20 * soundRate) << "too little sound written";
  float peak = peakBetween(run.sound, 0, run.sound.size());
  if (samplesBad)
    EXPECT_EQ(peak, 0) << "bad samples should be silent";
  else
    EXPECT_GT(peak, 0.01) << "the intact samples should sound";
}

INSTANTIATE_TEST_SUITE_P(Runs, DamagedAssets, testing::ValuesIn(assetRuns),
                         [](const testing::TestParamInfo<AssetRun> &info) {
                           return std::string(info.param.name);
                         });

// Images that are no files or too large to hold: a pipe with no writer (an open that waited
// would hang the start-up), a directory, a device, and a small file declaring 16384 x 16384
// pixels. The program starts, runs and ends as usual, with one line for each.
TEST(UnusableImages, RunOnWithOneLineEach) {
  std::string dir = copyAssets(buildDir);
  std::string img = dir + "/img/";
  for (const std::string &file : imageFiles) unlink((dir + "/" + file).c_str());
  ASSERT_EQ(mkfifo((img + "l0.png").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((img + "l1.png").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", (img + "l2.png").c_str()), 0);
  std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0\0\0\0\0",
                     33);
  writeBytes(img + "fona.png", header);

  const char *lines[] = {"img/l0.png: a pipe, not a regular file\n",
                         "img/l1.png: a directory, not a regular file\n",
                         "img/l2.png: a device, not a regular file\n",
                         "img/fona.png: 16384 x 16384 pixels, more than 16777216\n"};
  std::string err;
  ProgramRun run =
      runProgram(buildDir + "/ruvo", dir, "UnusableImages", [&](Program &p, const std::string &) {
        waitUntil(20, [&] {
          err = readFile(p.err);
          for (const char *line : lines)
            if (err.find(line) == std::string::npos) return false;
          return true;
        });
      });
  removeFolder(dir);
  ASSERT_TRUE(run.windowShown);
  EXPECT_EQ(run.status, 0);
  for (const char *line : lines)
    EXPECT_NE(err.find(line), std::string::npos) << line << " missing from:\n" << err;
}
