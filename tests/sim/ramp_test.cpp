// ramp_test.cpp - contacts with the two ramps: where a ramp takes hold, how it turns and
// shifts a disc, and the hit a Letter plays there.
#include "worldtest.h"

using RampTest = WorldTest;

// Whether a disc of radius 20 whose centre ends its motion at (x, y) is touched by a ramp.
// Upper ramp (400, 216)-(960, 105), lower ramp (0, 300)-(300, 540); "below" is inside.
TEST_F(RampTest, TakesHoldJustBelowItsLineBetweenItsEnds) {
  struct Case {
    const char *what;
    float x, y;
    bool touches;
  };
  const Case cases[] = {
      {"upper, above the line", 680, 150, false},
      {"upper, on the line", 680, 160.5f, false},
      {"upper, just below", 680, 161, true},
      {"upper, below by less than half the radius", 680, 170, true},
      {"upper, below by more than half the radius", 680, 172, false},
      {"upper, foot point at the first end (t = 0)", 401.734375f, 224.75f, false},
      {"upper, foot point just after the first end", 402, 224.75f, true},
      {"upper, foot point at the second end (t = 1)", 961.734375f, 113.75f, false},
      {"upper, foot point just before the second end", 961.5f, 113.75f, true},
      {"lower, above the line", 150, 415, false},
      {"lower, below", 150, 425, true},
      {"lower, foot point at the first end (t = 0)", -4, 305, false},
      {"lower, foot point just after the first end", -3.5f, 305, true},
      {"lower, foot point at the second end (t = 1)", 296, 545, false},
      {"lower, foot point just before the second end", 295.5f, 545, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetWorld();
    Body &b = putBody(2, Letter, c.x, c.y, 20);
    updateAlone(2, 0);
    EXPECT_EQ(soundCalls.size(), c.touches ? 1u : 0u);
    EXPECT_EQ(b.vx != 0, c.touches);
  }
}

// Upper ramp, halfway, centre 0.5 below the line after the motion of the tick.
TEST_F(RampTest, ShiftsDownhillAndTurnsOnlyAFall) {
  struct Approach {
    const char *what;
    float vy;  // before the tick
    bool turns;
  };
  const Approach cases[] = {{"falling into it", 2, true}, {"rising into it", -2, false}};
  for (const Approach &c : cases) {
    SCOPED_TRACE(c.what);
    resetWorld();
    float vyMoved = (float)((double)c.vy + 0.05);
    float y = 161 - vyMoved;
    Body &b = putBody(2, Letter, 679.5f, y, 20, 'a');
    b.vx = 0.5f;
    b.vy = c.vy;
    updateAlone(2, 0);
    float vyDamped = (float)(0.995 * (double)vyMoved);
    EXPECT_EQ(b.vy, c.turns ? -vyDamped : vyDamped);
    EXPECT_EQ(b.y, y + vyMoved);  // the ramp only moves sideways

    // The foot point of (680, 161) is at x 679.9046, and the radius along the upward
    // normal shifts it 20 x 111 / L to the left.
    EXPECT_NEAR(b.x, 679.9046 - 20 * 111 / 570.8949, 1e-3);
    EXPECT_EQ(b.vx, (b.x - 680) * 0.25f + (float)(0.995 * 0.5));

    ASSERT_EQ(soundCalls.size(), 1u);
    const SoundCall &hit = soundCalls[0];
    EXPECT_TRUE(hit.clocked);
    EXPECT_EQ(hit.bank, HitSounds);
    EXPECT_EQ(hit.slot, 2);  // 'a' is 97, 97 mod 3 = 1
    EXPECT_EQ(hit.volume, 0.2f);
    EXPECT_EQ(hit.pan, (b.x - 480) / 480);
    EXPECT_EQ(sparks[0].x, b.x);
    EXPECT_EQ(sparks[0].y, b.y + 20);
    EXPECT_EQ(sparks[0].age, 1);
    EXPECT_EQ(bodies[3].life, 0);  // no Pebble at a ramp
  }
}

// The foot point as (1 - t) x1 + x2 t in float32; x1 + (x2 - x1) t would give 595.901611.
TEST_F(RampTest, ShiftIsExact) {
  Body &b = putBody(2, Letter, 600, 177.457153f, 20);
  updateAlone(2, 0);
  EXPECT_EQ(b.x, 595.90155f);
  EXPECT_EQ(b.vx, -1.02461243f);
}

TEST_F(RampTest, LowerRampShiftsToTheRight) {
  Body &b = putBody(2, Letter, 150, 425, 20);
  updateAlone(2, 0);
  EXPECT_NEAR(b.x, 152.4390 + 20 * 240 / 384.18747, 1e-3);  // foot point, then the shift
  EXPECT_EQ(b.vx, (b.x - 150) * 0.25f);
}

TEST_F(RampTest, HitSampleFollowsTheCharacter) {
  struct Case {
    char ch;
    int32_t slot;
  };
  for (Case c : {Case{'!', 1}, Case{'a', 2}, Case{'z', 3}, Case{'H', 1}}) {
    SCOPED_TRACE(c.ch);
    resetWorld();
    putBody(2, Letter, 680, 170, 20, c.ch);
    updateAlone(2, 0);
    ASSERT_EQ(soundCalls.size(), 1u);
    EXPECT_EQ(soundCalls[0].slot, c.slot);
  }
}

TEST_F(RampTest, PebbleIsShiftedSilently) {
  Body &b = putBody(2, Pebble, 680, 163, 8);
  b.vy = 1;
  updateAlone(2, 0);
  EXPECT_LT(b.x, 680);
  EXPECT_LT(b.vy, 0);
  EXPECT_TRUE(soundCalls.empty());
  EXPECT_EQ(liveSparks(), 0);
}
