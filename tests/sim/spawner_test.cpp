// spawner_test.cpp - the spawner's timeline over the greeting and the Letters it makes.
#include <cstring>

#include "worldtest.h"

using SpawnerTest = WorldTest;

static const int32_t textLength = (int32_t)strlen(greetingText);

// The Letter the spawner makes for a character, checked against exact double arithmetic.
static void expectNewLetter(const Body &b, char c) {
  EXPECT_EQ(b.life, 5000);
  EXPECT_EQ(b.kind, Letter);
  EXPECT_EQ(b.ch, c);
  EXPECT_EQ(b.x, 936);
  EXPECT_EQ(b.y, -64);
  EXPECT_EQ(b.vx, 0);
  EXPECT_EQ(b.vy, 0);
  EXPECT_EQ((double)b.radius, 16.0 + (127 - c) * 0.125);
}

TEST_F(SpawnerTest, TakesOneCharacterAtATimeAndWraps) {
  int32_t expectedTick = 1001;  // the first character, once the countdown of 1000 ran out
  int32_t taken = 0;
  // Just over two passes: the wrap to the first character is seen twice.
  for (int32_t tick = 1; taken < 2 * textLength + 2; ++tick) {
    int32_t index = textCursor;
    int32_t cursorBefore = bodyCursor;
    runSpawner();
    if (textCursor == index) {
      ASSERT_LT(tick, expectedTick);
      EXPECT_EQ(bodyCursor, cursorBefore);
      continue;
    }
    ASSERT_EQ(tick, expectedTick) << "character " << index;
    ASSERT_EQ(index, taken % textLength);
    ASSERT_EQ(textCursor, (index + 1) % textLength);
    char c = greetingText[index];
    if (c == ' ') {
      EXPECT_EQ(bodyCursor, cursorBefore);  // no body for a space
      EXPECT_EQ(spawnCountdown, 99);
    } else {
      expectNewLetter(bodies[bodyCursor], c);
      EXPECT_EQ(spawnCountdown, 49);
    }
    expectedTick += c == ' ' ? 100 : 50;
    ++taken;
  }
  EXPECT_EQ(expectedTick, 1001 + 2 * 56750 + 100);  // one pass is 56750 ticks
}

// The letter outlet hears of each Letter once it is made, by its index in the text; a space
// is not told.
static int32_t toldIndices[2 * 4096];
static int32_t toldCount;
static void recordLetter(int32_t textIndex) {
  ASSERT_EQ(bodies[bodyCursor].ch, greetingText[textIndex]);
  ASSERT_EQ(bodies[bodyCursor].life, 5000);
  toldIndices[toldCount++] = textIndex;
}

TEST_F(SpawnerTest, TellsTheLetterOutletOfEachLetterByItsIndex) {
  toldCount = 0;
  letterOutlet = recordLetter;
  // One pass and the first character of the next.
  for (int32_t tick = 1; tick <= 1001 + 56750; ++tick) runSpawner();
  int32_t expected = 0;
  for (int32_t i = 0; i < textLength; ++i) {
    if (greetingText[i] == ' ') continue;
    ASSERT_LT(expected, toldCount);
    EXPECT_EQ(toldIndices[expected++], i);
  }
  ASSERT_EQ(toldCount, expected + 1);
  EXPECT_EQ(toldIndices[expected], 0);
}

TEST_F(SpawnerTest, NothingFallsInTheFirstThousandTicks) {
  for (int32_t tick = 1; tick <= 1000; ++tick) stepWorld();
  for (int32_t i = 2; i < bodyCapacity; ++i) EXPECT_EQ(bodies[i].life, 0) << i;
  EXPECT_EQ(spawnCountdown, 0);
  EXPECT_EQ(textCursor, 0);

  stepWorld();
  EXPECT_EQ(textCursor, 1);
  const Body &b = bodies[2];
  char c = greetingText[0];
  EXPECT_EQ(b.kind, Letter);
  EXPECT_EQ(b.ch, c);
  EXPECT_EQ(b.life, 4999);  // already moved in the tick that made it
  EXPECT_EQ(b.y, b.radius - 64);
  EXPECT_EQ(b.vy, 0.04975f);
}

TEST_F(SpawnerTest, RadiusFollowsTheCharacterCode) {
  struct Case {
    char c;
    float radius;
  };
  // The codes of the table that the greeting holds; the first tick of each finds it.
  const Case cases[] = {{'a', 19.75f}, {'0', 25.875f}, {'!', 27.75f}};
  for (Case k : cases) {
    SCOPED_TRACE(k.c);
    ASSERT_NE(strchr(greetingText, k.c), nullptr);
    resetWorld();
    textCursor = (int32_t)(strchr(greetingText, k.c) - greetingText);
    spawnCountdown = 0;
    runSpawner();
    EXPECT_EQ(bodies[2].radius, k.radius);
  }
}

TEST_F(SpawnerTest, FullPoolOverwritesTheCursorSlot) {
  for (int32_t i = 2; i < bodyCapacity; ++i) putBody(i, Pebble, 100, 100, 8);
  bodyCursor = 50;
  spawnCountdown = 0;
  runSpawner();
  expectNewLetter(bodies[50], greetingText[0]);
  EXPECT_EQ(bodyCursor, 50);
}
