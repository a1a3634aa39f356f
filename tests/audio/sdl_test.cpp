// sdl_test.cpp - the SDL2 back end with SDL's disk driver and with no usable driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "oggfixture.h"

TEST(SdlOutput, PlayedSampleReachesTheDevice) {
  std::string dir = makeTempDir();
  std::string file = dir + "/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Wav wav;
  loadSignal(wav, noise(4410, 0.4f, 11), 1);
  {
    Soloud engine;
    ASSERT_EQ(engine.init(0, Soloud::SDL2, 44100, 2048, 2), ENGINE_OK);
    EXPECT_EQ(engine.getBackendSampleRate(), 44100u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    engine.play(wav, 1, -1);
    // The disk driver paces itself like a real device; wait for the sound to pass.
    for (int i = 0; i < 200 && engine.getActiveVoiceCount() > 0; ++i) SDL_Delay(10);
    EXPECT_EQ(engine.getActiveVoiceCount(), 0u);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // brought up by the engine, so taken down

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
  ASSERT_GE(left.size(), start + wav.frames());
  for (unsigned i = 0; i < wav.frames(); ++i) {
    ASSERT_NEAR(left[start + i], wav.channelData(0)[i], 1e-6) << i;
    ASSERT_EQ(right[start + i], 0) << i;
  }
  std::remove(file.c_str());
  std::remove(dir.c_str());
}

TEST(SdlOutput, NoDeviceStartsSilentAndKeepsAcceptingPlays) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  Soloud engine;
  EXPECT_EQ(engine.init(Soloud::CLIP_ROUNDOFF, Soloud::SDL2, 44100, 2048, 2), BACKEND_FAILED);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  FreeverbFilter reverb;
  EXPECT_EQ(engine.setGlobalFilter(0, &reverb), ENGINE_OK);
  EXPECT_EQ(engine.setFilterParameter(0, 0, FreeverbFilter::WET, 0.25f), ENGINE_OK);
  Wav wav;
  loadSignal(wav, noise(1000, 0.4f, 12), 1);
  engine.play(wav, 1, 0);
  engine.playClocked(0.5, wav, 1, 0);
  EXPECT_EQ(engine.getActiveVoiceCount(), 2u);
}
