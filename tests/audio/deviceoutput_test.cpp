// deviceoutput_test.cpp - the device output through SDL2, with SDL's disk driver and with no usable
// driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "oggfixture.h"
#include "output.h"

TEST(SdlOutput, PlayedSampleReachesTheDevice) {
  std::string dir = makeTempDir("audio");
  std::string file = dir + "/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Sample sample;
  loadSignal(sample, noise(4410, 0.4f, 11), 1);
  Mixer engine;
  {
    DeviceOutput output;
    ASSERT_EQ(output.open(engine, 44100, 2048), EngineOk);
    EXPECT_EQ(output.rate(), 44100u);
    engine.start(output.rate(), 2048, Clip::Hard);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    engine.play(sample, 1, -1);
    // The disk driver paces itself like a real device; wait for the sound to pass.
    for (int i = 0; i < 200 && engine.activeVoices() > 0; ++i) SDL_Delay(10);
    EXPECT_EQ(engine.activeVoices(), 0u);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // brought up by the output, so taken down

  // The device was granted float stereo: find the sample in the left channel.
  FILE *in = fopen(file.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  std::vector<float> written;
  float frame[2];
  while (fread(frame, sizeof frame, 1, in) == 1) written.insert(written.end(), frame, frame + 2);
  fclose(in);
  std::vector<float> left = channel(written, 0), right = channel(written, 1);
  size_t start = 0;
  while (start < left.size() && left[start] == 0) ++start;
  ASSERT_GE(left.size(), start + sample.frames());
  for (unsigned i = 0; i < sample.frames(); ++i) {
    ASSERT_NEAR(left[start + i], sample.channelData(0)[i], 1e-6) << i;
    ASSERT_EQ(right[start + i], 0) << i;
  }
  std::remove(file.c_str());
  std::remove(dir.c_str());
}

TEST(SdlOutput, NoDeviceStartsSilentAndKeepsAcceptingPlays) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  Mixer engine;
  DeviceOutput output;
  EXPECT_EQ(output.open(engine, 44100, 2048), NoOutputDevice);
  EXPECT_EQ(output.rate(), 0u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  Reverb reverb;
  engine.setReverb(reverb);
  engine.setWet(0.25f);
  Sample sample;
  loadSignal(sample, noise(1000, 0.4f, 12), 1);
  engine.play(sample, 1, 0);
  engine.playClocked(0.5, sample, 1, 0);
  EXPECT_EQ(engine.activeVoices(), 2u);
}
