// lifecycle_test.cpp - samples that go away or reload while they play, under a running mix.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "clipper.h"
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

// The mix on a thread of its own, as the device callback runs it: buffer after buffer, each
// checked as it comes (every sample finite and within the clip's range), the channels summed.
class MixingThread {
 public:
  MixingThread(Mixer &engine, float limit)
      : thread([this, &engine, limit] {
          std::vector<float> buffer(2 * 256);
          while (!done) {
            engine.mix(buffer.data(), 256);
            for (unsigned i = 0; i < buffer.size(); ++i) {
              if (!(std::fabs(buffer[i]) <= limit)) ++badSamples;
              sums[i % 2] += buffer[i];
            }
            ++mixes;
            std::this_thread::sleep_for(std::chrono::microseconds(100));  // as a device would wait
          }
        }) {}
  ~MixingThread() { stop(); }
  void stop() {
    done = true;
    if (thread.joinable()) thread.join();
  }
  // Waits for `more` buffers beyond those mixed so far.
  void waitForMixes(unsigned more) {
    for (unsigned until = mixes + more; mixes < until;) std::this_thread::yield();
  }

  std::atomic<unsigned> mixes{0};
  // Read once stop() has joined the thread.
  unsigned badSamples = 0;
  double sums[2] = {0, 0};

 private:
  std::atomic<bool> done{false};
  std::thread thread;
};

// While another thread mixes, the main thread loads samples, plays them at once and clocked,
// and destroys them while they sound: each destruction stops its voices at once, and the mix
// never meets a torn voice.
TEST(Lifecycle, SamplesComeAndGoWhileAnotherThreadMixes) {
  Mixer engine;
  engine.start(44100, 2048, Clip::Roundoff);
  Reverb reverb;
  engine.setReverb(reverb);
  std::vector<unsigned char> bytes = encodeOgg(noise(3000, 0.3f, 9), 1, 44100);
  MixingThread mixing(engine, roundoffCeiling);
  for (int round = 0; round < 200; ++round) {
    auto sample = std::make_unique<Sample>();
    ASSERT_EQ(sample->loadBytes(bytes.data(), bytes.size(), 44100), EngineOk);
    for (int i = 0; i < 4; ++i) engine.playClocked(round * 0.01 + i * 0.001, *sample, 0.5f, 0);
    engine.play(*sample, 0.5f, 0.3f);
    if (round % 8 == 0) mixing.waitForMixes(1);  // some rounds sound before they go
    sample.reset();
    ASSERT_EQ(engine.activeVoices(), 0u) << "round " << round;
  }
  mixing.stop();
  EXPECT_EQ(mixing.badSamples, 0u);
  EXPECT_GT(mixing.sums[0] * mixing.sums[0] + mixing.sums[1] * mixing.sums[1], 0)
      << "nothing was heard";
}

// Every play made while another thread mixes lands: mixed whole, once. The sample goes full
// left at gain 1 into a hard clip it never reaches, so the left channel's total is the plays'
// count times the sample's own total, and the right channel stays silent.
TEST(Lifecycle, EveryPlayFromAnotherThreadIsMixedWhole) {
  Mixer engine;
  engine.start(44100, 2048, Clip::Hard);
  Sample sample;
  loadSignal(sample, std::vector<float>(441, 0.001f), 1);
  double own = 0;
  for (unsigned i = 0; i < sample.frames(); ++i) own += sample.channelData(0)[i];
  ASSERT_GT(own, 0.3);
  const int plays = 400;
  MixingThread mixing(engine, 1);
  for (int n = 0; n < plays; ++n) {
    // Fewer voices at once than the table holds, so that none is taken over.
    while (engine.activeVoices() >= Mixer::maxVoices / 2) std::this_thread::yield();
    if (n % 2)
      engine.play(sample, 1, -1);
    else
      engine.playClocked(n * 0.0001, sample, 1, -1);
  }
  while (engine.activeVoices() > 0) std::this_thread::yield();
  mixing.stop();
  EXPECT_EQ(mixing.badSamples, 0u);
  EXPECT_NEAR(mixing.sums[0], plays * own, 1e-4 * plays * own);
  EXPECT_EQ(mixing.sums[1], 0);
}
