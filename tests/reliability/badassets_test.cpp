// badassets_test.cpp - a damaged asset costs only itself. Every sample and every image,
// missing, empty, cut off halfway or replaced by random bytes: a sample loads as nothing and
// plays as silence, an image uploads nothing (so it draws as plain colour) while its texture
// name is still handed out and cached; the intact files beside them load as usual.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "assetcopy.h"
#include "audio.h"
#include "gfx.h"
#include "glrecorder.h"
#include "notefiles.h"

static const std::string buildDir = RUVO_BUILD_DIR;

struct BadAssets : testing::Test {
  std::string dir;
  void SetUp() override { dir = copyAssets(buildDir); }
  void TearDown() override { removeFolder(dir); }
  // The file `file` of the build's assets, damaged, under a name of its own in `dir`.
  std::string damaged(const std::string &file, AssetFault fault, uint32_t seed) {
    std::string target = dir + "/" + std::to_string(seed) + "-" + file.substr(4);
    writeDamaged(buildDir + "/" + file, target, fault, seed);
    return target;
  }
};

static float peakOf(const std::vector<float> &mix) {
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST_F(BadAssets, EverySampleDamagedAnyWayLoadsNothingAndPlaysSilence) {
  Mixer engine;
  engine.start(44100, 2048, Clip::Roundoff);
  std::vector<float> mix(2 * 4096);
  uint32_t seed = 0;
  for (const std::string &file : sampleFiles)
    for (int f = 0; f < assetFaultCount; ++f) {
      AssetFault fault = (AssetFault)f;
      Sample sample;
      EngineResult result = sample.load(damaged(file, fault, ++seed).c_str(), 44100);
      if (fault == Missing) {
        EXPECT_EQ(result, NoSuchFile) << file;
      }
      EXPECT_EQ(sample.frames(), 0u) << file << " " << faultName(fault);
      engine.play(sample, 1, 0);
      engine.mix(mix.data(), 4096);
      EXPECT_EQ(peakOf(mix), 0) << file << " " << faultName(fault);
      EXPECT_EQ(engine.activeVoices(), 0u);
    }
}

TEST_F(BadAssets, EveryImageDamagedAnyWayUploadsNothingYetGetsACachedName) {
  uint32_t seed = 0;
  for (const std::string &file : imageFiles)
    for (int f = 0; f < assetFaultCount; ++f) {
      AssetFault fault = (AssetFault)f;
      std::string path = damaged(file, fault, ++seed);
      useGlRecorder();
      uploadTexture(path.c_str(), 1);
      EXPECT_TRUE(glCalls.empty()) << file << " " << faultName(fault);

      int32_t rows = textureCount;
      uint32_t name = loadTexture(path.c_str());
      EXPECT_NE(name, 0u);
      EXPECT_EQ(textureCount, rows + 1) << "a bad image is cached all the same";
      EXPECT_EQ(glCountNamed("glTexImage2D"), 0u) << file << " " << faultName(fault);
      glCalls.clear();
      EXPECT_EQ(loadTexture(path.c_str()), name);
      EXPECT_TRUE(glCalls.empty());
    }
}

// stb_image decodes a Radiance file that claims three rows of no pixels to a buffer all the
// same; such an image is as undecodable as no image at all.
TEST_F(BadAssets, AnImageOfNoPixelsUploadsNothing) {
  std::string path = dir + "/img/no-columns.png";
  writeBytes(path, std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 3 +X 0\n") +
                       std::string(16, '\x80'));
  useGlRecorder();
  uploadTexture(path.c_str(), 1);
  EXPECT_TRUE(glCalls.empty());
}

// Slots whose files are damaged stay empty; every other slot and image loads as usual.
TEST_F(BadAssets, TheIntactFilesBesideDamagedOnesLoadAsUsual) {
  std::vector<std::string> bad;
  uint32_t seed = 0;
  for (size_t i = 0; i < sampleFiles.size(); i += 2) bad.push_back(sampleFiles[i]);
  bad.push_back("img/l1.png");
  bad.push_back("img/fona.png");
  for (const std::string &file : bad) {
    AssetFault fault = (AssetFault)(seed++ % assetFaultCount);
    writeDamaged(buildDir + "/" + file, dir + "/" + file, fault, seed);
  }
  auto isBad = [&](const std::string &file) {
    return std::find(bad.begin(), bad.end(), file) != bad.end();
  };

  ASSERT_EQ(chdir(dir.c_str()), 0);
  setupAudioOffline();
  for (int n = 1; n <= 18; ++n) {
    const Sample &slot = noteBank[noteSlotOfFile(n)];
    EXPECT_EQ(slot.frames() == 0, isBad("snd/" + std::to_string(n) + ".ogg")) << n;
  }
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(hitBank[n - 1].frames() == 0, isBad("snd/d" + std::to_string(n) + ".ogg")) << n;

  for (const std::string &file : imageFiles) {
    useGlRecorder();
    loadTexture(file.c_str());
    EXPECT_EQ(glCountNamed("glTexImage2D") == 0, isBad(file)) << file;
  }
  ASSERT_EQ(chdir(buildDir.c_str()), 0);
}
