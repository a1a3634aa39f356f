// longrun_test.cpp - three passes over the greeting: the world stays finite and in range,
// and the ramps never change.
#include <cmath>
#include <cstring>

#include "worldtest.h"

using LongRunTest = WorldTest;

TEST_F(LongRunTest, ThreePassesStayInRange) {
  const Body rampsAtStart[2] = {bodies[0], bodies[1]};
  const int32_t textLength = (int32_t)strlen(greetingText);
  int32_t wraps = 0;
  for (int32_t tick = 1; tick <= 1000 + 3 * 56750; ++tick) {
    int32_t index = textCursor;
    stepWorld();
    simTimeMs += 10;
    if (textCursor < index) ++wraps;

    // The cursor leaves slot 0 with the first Letter and then never rests on a ramp.
    ASSERT_TRUE(tick <= 1000 ? bodyCursor == 0 : bodyCursor >= 2 && bodyCursor < bodyCapacity)
        << "tick " << tick;
    ASSERT_TRUE(sparkHead >= 0 && sparkHead < sparkCapacity) << "tick " << tick;
    ASSERT_TRUE(textCursor >= 0 && textCursor < textLength) << "tick " << tick;
    ASSERT_TRUE(spawnCountdown >= 0 && spawnCountdown < 1000) << "tick " << tick;
    ASSERT_EQ(memcmp(rampsAtStart, bodies, sizeof rampsAtStart), 0) << "tick " << tick;
    for (int32_t i = 2; i < bodyCapacity; ++i) {
      const Body &b = bodies[i];
      if (b.life == 0) continue;
      ASSERT_TRUE(b.kind == Letter || b.kind == Pebble) << "tick " << tick << " slot " << i;
      ASSERT_TRUE(b.life > 0 && b.life <= 5000) << "tick " << tick << " slot " << i;
      ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) &&
                  std::isfinite(b.vy))
          << "tick " << tick << " slot " << i;
    }
    for (const Spark &s : sparks) {
      ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << "tick " << tick;
      ASSERT_TRUE(s.life >= 0 && s.life <= 50) << "tick " << tick;
    }
  }
  EXPECT_EQ(wraps, 3);
  EXPECT_EQ(textCursor, 0);

  for (const SoundCall &s : soundCalls) {
    if (s.clocked) {
      ASSERT_EQ(s.bank, HitSounds);
      ASSERT_TRUE(s.slot >= 0 && s.slot <= 3);
      ASSERT_TRUE(s.volume == 0.4f || s.volume == 0.2f);
    } else {
      ASSERT_EQ(s.bank, NoteSounds);
      ASSERT_TRUE(s.slot >= 0 && s.slot <= 17);
      ASSERT_TRUE(s.volume == 1.0f || s.volume == 0.1f);
    }
    ASSERT_TRUE(std::isfinite(s.pan));
  }
}
