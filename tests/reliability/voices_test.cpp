// voices_test.cpp - the world played through the program's own banks on an offline engine,
// one tick's worth of output (441 frames) mixed after every tick, for minutes of simulated
// time: the number of sounding voices stays well inside the voice table and levels off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "app.h"
#include "audio.h"
#include "worldstart.h"

static const std::string buildDir = RUVO_BUILD_DIR;

TEST(Voices, TheWorldThroughTheBanksKeepsTheVoiceCountBounded) {
  ASSERT_EQ(chdir(buildDir.c_str()), 0);
  setupAudioOffline();
  startWorld({});
  connectWorldSound();
  const int32_t minute = 6000;  // ticks
  std::vector<unsigned> mostPerMinute;
  std::vector<float> out(2 * 441);
  // Ten minutes: one whole pass of the greeting and its closing pause.
  for (int32_t tick = 0; tick < 1000 + 10 * minute; ++tick) {
    stepWorld();
    audioEngine.mix(out.data(), 441);
    if (tick < 1000) continue;
    size_t m = (size_t)((tick - 1000) / minute);
    if (mostPerMinute.size() <= m) mostPerMinute.push_back(0);
    mostPerMinute[m] = std::max(mostPerMinute[m], audioEngine.activeVoices());
  }
  auto half = mostPerMinute.begin() + mostPerMinute.size() / 2;
  unsigned early = *std::max_element(mostPerMinute.begin(), half);
  unsigned late = *std::max_element(half, mostPerMinute.end());
  EXPECT_GT(early, 0u) << "nothing sounded";
  EXPECT_LT(std::max(early, late), Mixer::maxVoices / 2);
  EXPECT_LE(late, early * 3 / 2) << "the voice count keeps growing";
}
