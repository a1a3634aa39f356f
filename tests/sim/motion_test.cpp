// motion_test.cpp - gravity and damping, the side walls and the top limit, and a body whose
// life runs out during its update.
#include "worldtest.h"

using MotionTest = WorldTest;

// A Letter made at (936, -64) at rest, through its first tick.
TEST_F(MotionTest, NewLetterFirstTick) {
  struct Case {
    float radius, x;
  };
  for (Case c : {Case{20, 936}, Case{24, 936}, Case{24.125f, 935.875f}, Case{27.75f, 932.25f}}) {
    SCOPED_TRACE(c.radius);
    resetWorld();
    Body &b = putBody(2, Letter, 936, -64, c.radius);
    b.vy = 0;
    stepWorld();
    EXPECT_EQ(b.x, c.x);            // pushed left when it would stick out on the right
    EXPECT_EQ(b.y, c.radius - 64);  // its top edge held at -64
    EXPECT_EQ(b.vx, 0);
    EXPECT_EQ(b.vy, 0.04975f);  // 0.995 x 0.05, still falling
    EXPECT_EQ(b.vy, (float)(0.995 * (double)0.05f));
  }
}

// Values for which the same steps done in float32 would round differently: gravity on
// vy 0.01 (0.0600000024), damping of vx 0.17 (0.16915001) and of vy 0.17 after gravity.
TEST_F(MotionTest, GravityThenDampingInDoublePrecision) {
  struct Case {
    float vx, vy;
    float x, y, endVx, endVy;
  };
  const Case cases[] = {
      {0.17f, 0.01f, 700.17f, 300.059998f, 0.169149995f, 0.0596999973f},
      {0, 0.12f, 700, 300.170013f, 0, 0.169149995f},
  };
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.vx << ", " << c.vy);
    resetWorld();
    Body &b = putBody(2, Pebble, 700, 300, 8);
    b.vx = c.vx;
    b.vy = c.vy;
    stepWorld();
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.vx, c.endVx);
    EXPECT_EQ(b.vy, c.endVy);
  }
}

TEST_F(MotionTest, WallsAndTopLimit) {
  struct Case {
    const char *what;
    float x, y, vx, vy;
    float endX, endY;
    bool vxTurns, vyTurns;
  };
  const Case cases[] = {
      {"right wall, moving right", 950, 300, 2, -0.05f, 940, 300, true, false},
      {"right wall, moving left", 979, 300, -2, -0.05f, 940, 300, false, false},
      {"touching the right wall", 940, 300, 0, -0.05f, 940, 300, false, false},
      {"left wall, moving left", 15, 300, -2, -0.05f, 20, 300, true, false},
      {"left wall, moving right", 15, 300, 2, -0.05f, 20, 300, false, false},
      {"touching the left wall", 20, 300, 0, -0.05f, 20, 300, false, false},
      {"top limit, rising", 600, -50, 0, -3, 600, -44, false, true},
      {"top limit, falling", 600, -70, 0, 1, 600, -44, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetWorld();
    Body &b = putBody(2, Letter, c.x, c.y, 20);
    b.vx = c.vx;
    b.vy = c.vy;
    stepWorld();
    float vx = (float)(0.995 * (double)c.vx);
    float vy = (float)(0.995 * (double)(float)((double)c.vy + 0.05));
    EXPECT_EQ(b.x, c.endX);
    EXPECT_EQ(b.y, c.endY);
    EXPECT_EQ(b.vx, c.vxTurns ? -vx : vx);
    EXPECT_EQ(b.vy, c.vyTurns ? -vy : vy);
  }
}

TEST_F(MotionTest, LastTickOfLifeStillMovesAndSounds) {
  Body &b = putBody(2, Letter, 700, 300, 20);
  b.life = 1;
  b.vx = 1;
  stepWorld();
  EXPECT_EQ(b.life, 0);
  EXPECT_EQ(b.x, 701);
  EXPECT_TRUE(soundCalls.empty());  // running out is silent
  stepWorld();
  EXPECT_EQ(b.x, 701);  // free: no longer moved

  resetWorld();
  Body &sinking = putBody(2, Letter, 700, 560, 20);
  sinking.life = 1;
  stepWorld();
  EXPECT_EQ(sinking.life, 0);
  ASSERT_EQ(soundCalls.size(), 1u);
  EXPECT_FALSE(soundCalls[0].clocked);
}

// A Letter that runs out still makes its own contacts, but later slots no longer see it.
TEST_F(MotionTest, LastTickOfLifeStillTouchesButIsNotTouched) {
  struct Case {
    const char *what;
    int32_t life;
    float otherX, otherVx;
    size_t hits;
  };
  const Case cases[] = {
      {"running out, it touches the Letter beside it", 1, 630, 0, 1u},
      {"running out, the Letter moving into it passes", 1, 641, -2, 0u},
      {"alive, the Letter moving into it touches it", 100, 641, -2, 1u},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetWorld();
    putBody(2, Letter, 600, 400, 20).life = c.life;
    putBody(3, Letter, c.otherX, 400, 20).vx = c.otherVx;
    stepWorld();
    EXPECT_EQ(soundCalls.size(), c.hits);
  }
}

TEST_F(MotionTest, SilentWithoutAnOutlet) {
  soundOutlet = {};
  putBody(2, Letter, 600, 400, 20);
  putBody(3, Letter, 630, 400, 20);
  putBody(4, Letter, 680, 170, 20);
  putBody(5, Letter, 800, 560, 20);
  stepWorld();
  EXPECT_TRUE(soundCalls.empty());
  EXPECT_EQ(bodies[5].life, 0);
  EXPECT_EQ(liveSparks(), 3);  // the contact, the ramp and the floor
}

TEST_F(MotionTest, ContactHitsCarryTheTickStartTime) {
  struct Case {
    int32_t ms;
    double sec;
  };
  for (Case c : {Case{10000, 10.0}, Case{12050, (double)12.05f}, Case{0, 0.0}}) {
    resetWorld();
    simTimeMs = c.ms;
    putBody(2, Letter, 600, 400, 20);
    putBody(3, Letter, 630, 400, 20);
    putBody(4, Letter, 680, 170, 20);
    stepWorld();
    ASSERT_EQ(soundCalls.size(), 2u);  // the contact and the ramp
    for (const SoundCall &s : soundCalls) EXPECT_EQ(s.timeSec, c.sec) << c.ms;
  }
}
