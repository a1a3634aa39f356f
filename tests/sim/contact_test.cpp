// contact_test.cpp - contacts between discs: the push, the exchange of velocity, and the
// hit, Spark and Pebble a moving Letter makes; also a full pool during a contact.
#include <cmath>

#include "worldtest.h"

using ContactTest = WorldTest;

// O, a Letter at rest in slot 2; the moving disc B is put at an offset from it in slot 3.
// Both have radius 20, and the first tick leaves B where it is put (see putBody).
static const float ox = 600, oy = 400;

TEST_F(ContactTest, LettersTouchOnlyCloserThanTheSumOfRadii) {
  struct Offset {
    float dx, dy;
    bool touches;
  };
  const Offset cases[] = {
      {40, 0, false},
      {0, 40, false},
      {24, 32, false},
      {-24, -32, false},
      {nextafterf(640, 0) - 600, 0, true},
      {39.5f, 0, true},
      {-12, 9, true},
      {18, -24, true},
  };
  for (Offset c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    resetWorld();
    simTimeMs = 12050;
    Body &o = putBody(2, Letter, ox, oy, 20);
    Body &b = putBody(3, Letter, ox + c.dx, oy + c.dy, 20);
    updateAlone(3, (float)simTimeMs / 1000.0f);

    if (!c.touches) {
      EXPECT_EQ(b.x, ox + c.dx);
      EXPECT_EQ(b.y, oy + c.dy);
      EXPECT_TRUE(soundCalls.empty());
      EXPECT_EQ(liveSparks(), 0);
      EXPECT_EQ(bodies[4].life, 0);
      continue;
    }
    // Pushed out along the line of centres to the sum of radii and a gap of 0.01.
    float dist = hypotf(c.dx, c.dy);
    EXPECT_NEAR(hypot(b.x - ox, b.y - oy), 40.01, 1e-4);
    EXPECT_NEAR((b.x - ox) / 40.01, c.dx / dist, 1e-5);
    EXPECT_NEAR((b.y - oy) / 40.01, c.dy / dist, 1e-5);
    // Offset / 50 is given to B and taken from O.
    EXPECT_EQ(b.vx, c.dx / 50.0f);
    EXPECT_NEAR(b.vy, c.dy / 50.0f, 1e-8);
    EXPECT_EQ(o.vx, -(c.dx / 50.0f));
    EXPECT_EQ(o.vy, -0.05f - c.dy / 50.0f);

    ASSERT_EQ(soundCalls.size(), 1u);
    const SoundCall &hit = soundCalls[0];
    EXPECT_TRUE(hit.clocked);
    EXPECT_EQ(hit.timeSec, (double)12.05f);
    EXPECT_EQ(hit.bank, HitSounds);
    EXPECT_EQ(hit.slot, 0);
    EXPECT_EQ(hit.volume, 0.4f);
    EXPECT_EQ(hit.pan, (b.x - 480) / 480);

    float mx = (b.x + ox) * 0.5f, my = (b.y + oy) * 0.5f;
    EXPECT_EQ(sparks[0].x, mx);
    EXPECT_EQ(sparks[0].y, my);
    EXPECT_EQ(sparks[0].life, 50);
    EXPECT_EQ(sparks[0].age, 1);
    const Body &p = bodies[4];  // the first free slot
    EXPECT_EQ(bodyCursor, 4);
    EXPECT_EQ(p.kind, Pebble);
    EXPECT_EQ(p.life, 5000);
    EXPECT_EQ(p.x, mx);
    EXPECT_EQ(p.y, my);
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.vy, 0);
    EXPECT_EQ(p.radius, 8);
  }
}

// The push in the stated precision: the quotient and the sum of squares in float32, the
// gap and the rest in double. Either step done otherwise lands 1 ulp off in these cases.
TEST_F(ContactTest, PushOutIsExact) {
  struct Case {
    float bx, by, x, y;
  };
  const Case cases[] = {
      {639.5f, 400, (float)(1.0 * (40.0 + 0.01) + 600.0), 400},
      {605, 423.7f, 608.259155f, 439.148285f},
  };
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.bx << ", " << c.by);
    resetWorld();
    putBody(2, Letter, ox, oy, 20);
    Body &b = putBody(3, Letter, c.bx, c.by, 20);
    updateAlone(3, 0);
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
  }
}

TEST_F(ContactTest, CoincidingLettersStayTogetherButStillHit) {
  Body &o = putBody(2, Letter, ox, oy, 20);
  Body &b = putBody(3, Letter, ox, oy, 20);
  stepWorld();  // each moves in turn onto the other
  EXPECT_EQ(o.x, ox);
  EXPECT_EQ(o.y, oy);
  EXPECT_EQ(b.x, ox);
  EXPECT_EQ(b.y, oy);
  EXPECT_EQ(o.vx, 0);
  EXPECT_EQ(b.vx, 0);
  EXPECT_EQ(o.vy, b.vy);
  EXPECT_EQ(soundCalls.size(), 2u);
  EXPECT_EQ(liveSparks(), 2);
  EXPECT_EQ(bodies[4].kind, Pebble);
  EXPECT_EQ(bodies[5].kind, Pebble);
}

TEST_F(ContactTest, MovingPebbleIsPushedSilently) {
  Body &o = putBody(2, Letter, ox, oy, 20);
  Body &b = putBody(3, Pebble, ox + 10, oy, 8);
  updateAlone(3, 0);
  EXPECT_EQ(b.x, (float)(1.0 * (28.0 + 0.01) + 600.0));
  EXPECT_EQ(b.vx, 10 / 50.0f);
  EXPECT_EQ(o.vx, 0);
  EXPECT_EQ(o.vy, -0.05f);
  EXPECT_TRUE(soundCalls.empty());
  EXPECT_EQ(liveSparks(), 0);
  EXPECT_EQ(bodies[4].life, 0);
}

TEST_F(ContactTest, MovingLetterPassesThroughAPebble) {
  Body &o = putBody(2, Pebble, ox, oy, 8);
  Body &b = putBody(3, Letter, ox + 10, oy, 20);
  updateAlone(3, 0);
  EXPECT_EQ(b.x, ox + 10);
  EXPECT_EQ(b.vx, 0);
  EXPECT_EQ(o.x, ox);
  EXPECT_EQ(o.vx, 0);
  EXPECT_TRUE(soundCalls.empty());
  EXPECT_EQ(bodies[4].life, 0);
}

TEST_F(ContactTest, PushesOfOneUpdateAddUp) {
  putBody(2, Letter, ox, oy, 20);
  putBody(4, Letter, ox + 70, oy, 20);
  Body &b = putBody(3, Letter, ox + 39.5f, oy, 20);
  updateAlone(3, 0);
  // Pushed right off slot 2, which brings it closer to slot 4, which pushes it back.
  float afterFirst = (float)(40.01 + 600.0);
  float dx = afterFirst - (ox + 70);
  EXPECT_EQ(b.x, (float)(-1.0 * 40.01 + 670.0));
  EXPECT_EQ(b.vx, 39.5f / 50.0f + dx / 50.0f);
  EXPECT_EQ(soundCalls.size(), 2u);
}

// The velocity a Letter gives another shows in the same tick only if the other moves later.
TEST_F(ContactTest, SlotOrderDecidesWhenAPushTakesEffect) {
  struct Case {
    int32_t movingSlot, otherSlot;
    float otherX;  // where the other Letter ends the tick
  };
  for (Case c : {Case{2, 3, 541 + 0.79f}, Case{3, 2, 541}}) {
    SCOPED_TRACE(c.movingSlot);
    resetWorld();
    Body &a = putBody(c.movingSlot, Letter, 500, oy, 20);
    a.vx = 1.5f;
    Body &other = putBody(c.otherSlot, Letter, 541, oy, 20);
    stepWorld();
    EXPECT_EQ(a.x, (float)(-40.01 + 541.0));
    EXPECT_NEAR(other.x, c.otherX, 1e-4);
    EXPECT_EQ(soundCalls.size(), 1u);
  }
}

// With every slot busy the Pebble lands on the slot at the cursor: the moving Letter or its
// partner. The update then goes on with what the slot holds.
TEST_F(ContactTest, FullPoolPebbleTakesTheCursorSlot) {
  struct Case {
    int32_t cursor;
    size_t hits;
  };
  for (Case c : {Case{3, 1u}, Case{2, 2u}}) {
    SCOPED_TRACE(c.cursor);
    resetWorld();
    for (int32_t i = 2; i < bodyCapacity; ++i) putBody(i, Pebble, 100, 50, 8);
    Body &o = putBody(2, Letter, ox, oy, 20);
    Body &b = putBody(3, Letter, ox + 30, oy, 20, 'q');
    putBody(5, Letter, ox + 40, oy, 20);  // 0.01 from where B is pushed to
    bodyCursor = c.cursor;
    updateAlone(3, 0);
    EXPECT_EQ(bodyCursor, c.cursor);
    EXPECT_EQ(soundCalls.size(), c.hits);
    const Body &p = bodies[c.cursor];
    EXPECT_EQ(p.kind, Pebble);
    EXPECT_EQ(p.life, 5000);
    EXPECT_EQ(p.radius, 8);
    if (c.cursor == 3) {
      // B is now the Pebble, from the midpoint on: silent, and pushed by slot 5.
      EXPECT_EQ(b.ch, 'q');
      float mx = ((float)(40.01 + 600.0) + ox) * 0.5f;
      EXPECT_EQ(b.x, (float)(-1.0 * 28.01 + 640.0));
      EXPECT_EQ(b.vx, (mx - 640) / 50.0f);
      EXPECT_EQ(o.kind, Letter);
      EXPECT_EQ(o.vx, -(30 / 50.0f));
    } else {
      // O became a Pebble; B, still a Letter, goes on to hit slot 5, whose Pebble lands on
      // slot 2 again.
      EXPECT_EQ(b.kind, Letter);
      EXPECT_EQ(b.life, 4999);
      EXPECT_EQ(bodies[5].kind, Letter);
      EXPECT_EQ(liveSparks(), 2);
    }
  }
}
