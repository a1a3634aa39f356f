// lifecycle_test.cpp - samples that go away or reload while they play, under a running mix.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "oggfixture.h"

TEST(Lifecycle, SampleDestroyedOrReloadedWhilePlayingStopsItsVoices) {
  Mixer engine;
  engine.start(44100, 2048, Clip::Hard);
  std::vector<unsigned char> bytes = encodeOgg(noise(20000, 0.3f, 5), 1, 44100);
  Sample other;
  loadSignal(other, tone(20000, 441, 44100, 0.3f), 1);
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "reloaded");
    auto sample = std::make_unique<Sample>();
    ASSERT_EQ(sample->loadBytes(bytes.data(), bytes.size(), 44100), EngineOk);
    engine.play(*sample, 1, -1);
    engine.play(*sample, 1, 1);
    engine.play(other, 1, 0);
    mixFrames(engine, 1000);
    if (destroy)
      sample.reset();
    else
      ASSERT_EQ(sample->loadBytes(bytes.data(), bytes.size(), 44100), EngineOk);
    EXPECT_EQ(engine.activeVoices(), 1u) << "only the other sample plays on";
    mixFrames(engine, 20000);
  }
}

// The mix runs on a thread of its own, as the device callback does, while the main thread
// keeps loading, playing and destroying samples.
TEST(Lifecycle, SamplesComeAndGoWhileAnotherThreadMixes) {
  Mixer engine;
  engine.start(44100, 2048, Clip::Roundoff);
  Reverb reverb;
  engine.setReverb(reverb);
  std::vector<unsigned char> bytes = encodeOgg(noise(3000, 0.3f, 9), 1, 44100);
  std::atomic<bool> done{false};
  std::atomic<unsigned> mixes{0};
  std::thread mixer([&] {
    std::vector<float> buffer(2 * 256);
    while (!done) {
      engine.mix(buffer.data(), 256);
      ++mixes;
      std::this_thread::sleep_for(std::chrono::microseconds(100));  // as a device would wait
    }
  });
  for (int round = 0; round < 200; ++round) {
    Sample sample;
    ASSERT_EQ(sample.loadBytes(bytes.data(), bytes.size(), 44100), EngineOk);
    for (int i = 0; i < 4; ++i) engine.playClocked(round * 0.01 + i * 0.001, sample, 0.5f, 0);
    engine.play(sample, 0.5f, 0.3f);
    std::this_thread::yield();
  }
  while (mixes < 10) std::this_thread::yield();
  done = true;
  mixer.join();
  EXPECT_EQ(engine.activeVoices(), 0u);
}
