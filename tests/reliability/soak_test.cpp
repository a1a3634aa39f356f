// soak_test.cpp - three minutes of the real program with its sound on SDL's disk driver:
// resident memory stays flat after start-up, the sound goes on to the end within the output
// range, and releasing Escape still ends it with status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "programrun.h"

static const std::string buildDir = RUVO_BUILD_DIR;

static long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long kb = -1;
  while (status >> key)
    if (key == "VmRSS:" && status >> kb) break;
  return kb;
}

TEST(Soak, ThreeMinutesWithFlatMemory) {
  std::vector<long> rss;
  bool lettersAtTheEnd = false;
  ProgramRun run = runProgram(
      buildDir + "/ruvo", buildDir, "after-three-minutes",
      [&](Program &p, const std::string &soundFile) {
        // Start-up, the hold, the intro and the first letters' first hops before the first
        // sample: the GL driver makes what it needs for their first drawing then, and how
        // much of that fits into memory freed at start-up (the images are decoded on a
        // thread, whose memory is kept apart) varies.
        waitForLetters();
        size_t letters = soundFramesWritten(soundFile);
        waitUntil(30, [&] { return soundFramesWritten(soundFile) > letters + 14 * soundRate; });
        for (int i = 0; i < 32; ++i) {
          rss.push_back(residentKb(p.pid));
          sleepSeconds(5);
        }
        // Letters still hop down the ramp (the text leaves gaps between its sentences).
        lettersAtTheEnd = waitForLetters(30);
      });
  ASSERT_TRUE(run.windowShown);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(lettersAtTheEnd) << "the letters are gone";

  ASSERT_FALSE(rss.empty());
  ASSERT_GT(rss.front(), 0);
  // The allocator and the GL driver may still settle during the first minute or so and then
  // stay put; a leak goes on growing. So the second half of the samples may not rise above
  // the first half's peak, and the whole run stays within a wider bound.
  auto half = rss.begin() + (long)rss.size() / 2;
  long firstPeak = *std::max_element(rss.begin(), half);
  long laterPeak = *std::max_element(half, rss.end());
  EXPECT_LE(laterPeak - firstPeak, std::max(2048L, firstPeak / 50))
      << "resident memory still grew in the second half, from " << firstPeak << " to " << laterPeak
      << " kB";
  long most = std::max(firstPeak, laterPeak);
  EXPECT_LE(most - rss.front(), std::max(8192L, rss.front() / 10))
      << "resident memory grew from " << rss.front() << " to " << most << " kB";

  const size_t end = run.sound.size() / 2;
  ASSERT_GT(end, 170 * soundRate) << "too little sound written";
  EXPECT_GT(rmsBetween(run.sound, end - 30 * soundRate, end), 1e-3) << "silent at the end";
  bool finite = std::all_of(run.sound.begin(), run.sound.end(),
                            [](float v) { return std::isfinite(v) && std::fabs(v) <= 1; });
  EXPECT_TRUE(finite) << "a sample outside the output range";
}
