// pool_test.cpp - the ramps, the body pool's allocator and the spark ring.
#include <cmath>

#include "worldtest.h"

using PoolTest = WorldTest;

TEST_F(PoolTest, RampsHoldTheirEndPointsAndLength) {
  struct Ramp {
    float x1, y1, x2, y2;
    double lengthSquared;
  };
  // The squared lengths are whole numbers: 560 x 560 + 111 x 111 = 325921 and 300 x 300 + 240 x
  // 240 = 147600. The root is taken in double and rounded once to float, so the lengths can be
  // compared exactly.
  const Ramp ramps[2] = {{400, 216, 960, 105, 325921}, {0, 300, 300, 540, 147600}};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Body &s = bodies[i];
    EXPECT_EQ(s.kind, Segment);
    EXPECT_EQ(s.life, 1);
    EXPECT_EQ(s.x1, ramps[i].x1);
    EXPECT_EQ(s.y1, ramps[i].y1);
    EXPECT_EQ(s.x2, ramps[i].x2);
    EXPECT_EQ(s.y2, ramps[i].y2);
    EXPECT_EQ(s.length, (float)sqrt(ramps[i].lengthSquared));
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.radius, 0);
  }
  EXPECT_EQ(bodies[0].length, 570.8949f);
  EXPECT_EQ(bodies[1].length, 384.18747f);
}

TEST_F(PoolTest, FirstAllocationSkipsTheRamps) {
  EXPECT_EQ(allocBody(), 2);
  EXPECT_EQ(bodyCursor, 2);
  // A slot counts as taken only once its life is nonzero, so without this line the next call would
  // return 2 again.
  bodies[2].life = 5000;
  EXPECT_EQ(allocBody(), 3);
  EXPECT_EQ(bodyCursor, 3);
}

TEST_F(PoolTest, FreeSlotAtTheCursorIsReturnedWithoutMoving) {
  bodyCursor = 40;
  // With both neighbours live, only a search that starts at the cursor itself returns 40 at once.
  bodies[39].life = 7;
  bodies[41].life = 7;
  EXPECT_EQ(allocBody(), 40);
  EXPECT_EQ(bodyCursor, 40);
  EXPECT_EQ(allocBody(), 40);  // still free: nothing is reserved by handing it out
}

TEST_F(PoolTest, SearchWrapsAroundPastTheRamps) {
  // From 126 the search passes two live slots, wraps, passes the ramps in 0 and 1 and ends at 2.
  bodyCursor = 126;
  bodies[126].life = 1;
  bodies[127].life = 1;
  EXPECT_EQ(allocBody(), 2);
  EXPECT_EQ(bodyCursor, 2);
}

TEST_F(PoolTest, FullPoolReturnsTheCursorSlot) {
  // The ramps are already live after the reset, so filling from 2 leaves no free slot.
  for (int32_t i = 2; i < bodyCapacity; ++i) bodies[i].life = 100;
  for (int32_t cursor : {2, 77, 127}) {
    bodyCursor = cursor;
    EXPECT_EQ(allocBody(), cursor);
    EXPECT_EQ(bodyCursor, cursor);
  }
}

TEST_F(PoolTest, SparkRingWritesAtTheHeadAndWraps) {
  // Two sparks fill slots 126 and 127, which brings the head back to 0.
  sparkHead = 126;
  addSpark(1, 2, 1);
  addSpark(3, 4, 20);
  EXPECT_EQ(sparkHead, 0);
  EXPECT_EQ(sparks[126].x, 1);
  EXPECT_EQ(sparks[126].y, 2);
  EXPECT_EQ(sparks[127].x, 3);
  EXPECT_EQ(sparks[127].y, 4);
  EXPECT_EQ(sparks[127].life, 50);
  EXPECT_EQ(sparks[127].age, 20);

  sparks[0] = {9, 9, 30, 21};  // a live spark is simply replaced
  addSpark(5, 6, 1);
  EXPECT_EQ(sparkHead, 1);
  EXPECT_EQ(sparks[0].x, 5);
  EXPECT_EQ(sparks[0].life, 50);
  EXPECT_EQ(sparks[0].age, 1);
}

TEST_F(PoolTest, SparksLiveFiftyTicksThenRest) {
  struct Case {
    int32_t bornAge, lastAge;
  };
  // Age rises by one for each of the 50 ticks of life: 1 + 50 = 51, 20 + 50 = 70.
  for (Case c : {Case{1, 51}, Case{20, 70}}) {
    SCOPED_TRACE(c.bornAge);
    resetWorld();
    addSpark(10, 20, c.bornAge);
    for (int32_t tick = 1; tick <= 49; ++tick) ageSparks();
    EXPECT_EQ(sparks[0].life, 1);
    EXPECT_EQ(sparks[0].age, c.lastAge - 1);
    ageSparks();
    EXPECT_EQ(sparks[0].life, 0);
    EXPECT_EQ(sparks[0].age, c.lastAge);
    // A spark at rest keeps its last age, and its life does not drop below 0.
    for (int32_t tick = 0; tick < 10; ++tick) ageSparks();
    EXPECT_EQ(sparks[0].life, 0);
    EXPECT_EQ(sparks[0].age, c.lastAge);
    EXPECT_EQ(sparks[1].age, 0);  // never-used slots are left alone
  }
}
