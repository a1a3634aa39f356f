// floor_test.cpp - a disc sinking through the floor: the test at 572, the note chosen and
// panned by its x, and the Spark it leaves.
#include "worldtest.h"

using FloorTest = WorldTest;

TEST_F(FloorTest, RemovesADiscOnlyBelow572) {
  struct Case {
    BodyKind kind;
    float y, radius;
    bool removed;
    float volume;
    int32_t sparkAge;
  };
  const Case cases[] = {
      {Letter, 552, 20, false, 0, 0},
      {Letter, 552.5f, 20, true, 1.0f, 20},
      {Pebble, 564, 8, false, 0, 0},
      {Pebble, 564.5f, 8, true, 0.1f, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " at " << c.y);
    resetWorld();
    Body &b = putBody(2, c.kind, 700, c.y, c.radius);
    stepWorld();
    if (!c.removed) {
      EXPECT_EQ(b.life, 4999);
      EXPECT_TRUE(soundCalls.empty());
      EXPECT_EQ(liveSparks(), 0);
      continue;
    }
    EXPECT_EQ(b.life, 0);
    ASSERT_EQ(soundCalls.size(), 1u);
    const SoundCall &note = soundCalls[0];
    EXPECT_FALSE(note.clocked);
    EXPECT_EQ(note.bank, NoteSounds);
    EXPECT_EQ(note.slot, 7);  // the band from 666.67 to 703.33
    EXPECT_EQ(note.volume, c.volume);
    EXPECT_EQ(sparks[0].x, 700);
    EXPECT_EQ(sparks[0].y, 540);
    EXPECT_EQ(sparks[0].life, 50);
    EXPECT_EQ(sparks[0].age, c.sparkAge);

    // Gone: the next tick neither moves it nor sounds it again.
    float y = b.y;
    stepWorld();
    EXPECT_EQ(b.y, y);
    EXPECT_EQ(soundCalls.size(), 1u);
  }
}

TEST_F(FloorTest, PanFollowsX) {
  struct Case {
    float x, pan;
  };
  for (Case c : {Case{0, -1}, Case{480, 0}, Case{936, 0.95f}}) {
    SCOPED_TRACE(c.x);
    resetWorld();
    putBody(2, Pebble, c.x, 570, 8);
    stepWorld();
    ASSERT_EQ(soundCalls.size(), 1u);
    EXPECT_EQ(soundCalls[0].pan, c.pan);
  }
}

TEST_F(FloorTest, NoteUsesXBeforeTheWalls) {
  Body &b = putBody(2, Letter, 5, 560, 20);
  stepWorld();
  ASSERT_EQ(soundCalls.size(), 1u);
  EXPECT_EQ(soundCalls[0].slot, 8);  // x 5; at 20, where the wall puts it, it would be 7
  EXPECT_EQ(soundCalls[0].pan, (5 - 480) / 480.0f);
  EXPECT_EQ(sparks[0].x, 5);
  EXPECT_EQ(b.x, 20);
}

TEST(NoteSlotTest, Examples) {
  struct Case {
    float x;
    int32_t slot;
  };
  const Case cases[] = {{299.99f, 17},
                        {299.9f, 0},
                        {480, 13},
                        {620, 9},
                        {630, 8},
                        {950, 0},
                        // just below band edges, where dividing before multiplying goes wrong
                        {483.297516f, 13},
                        {629.964172f, 9}};
  for (Case c : cases) EXPECT_EQ(noteSlot(c.x), c.slot) << "x " << c.x;
}

// Bands 36.67 wide from x = 300 with a period of 660; each edge may move by up to 0.04.
TEST(NoteSlotTest, Bands) {
  const float edges[] = {0,       6.67f,   43.33f,  80,      116.67f, 153.33f, 190,
                         226.67f, 263.33f, 300,     336.67f, 373.33f, 410,     446.67f,
                         483.33f, 520,     556.67f, 593.33f, 630,     666.67f, 703.33f,
                         740,     776.67f, 813.33f, 850,     886.67f, 923.33f, 960};
  const int32_t slots[] = {8,  7,  6,  5, 4, 3, 2, 1, 0, 17, 16, 15, 14, 13,
                           12, 11, 10, 9, 8, 7, 6, 5, 4, 3,  2,  1,  0};
  static_assert(sizeof edges / sizeof edges[0] == sizeof slots / sizeof slots[0] + 1, "");
  for (size_t i = 0; i < sizeof slots / sizeof slots[0]; ++i) {
    SCOPED_TRACE(testing::Message() << "band from " << edges[i]);
    EXPECT_EQ(noteSlot(edges[i] + 0.05f), slots[i]);
    EXPECT_EQ(noteSlot((edges[i] + edges[i + 1]) / 2), slots[i]);
    EXPECT_EQ(noteSlot(edges[i + 1] - 0.05f), slots[i]);
  }
}
