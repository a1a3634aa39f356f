// worldsoak_test.cpp - the world through ten passes of the greeting, its invariants checked
// after every tick: finite numbers, cursors in range, the ramps untouched, every live body a
// Letter or a Pebble of its own size with at most 5000 ticks left, sparks within their life,
// and every sound a bank slot that exists, at the tick's own time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sim.h"
#include "worldstart.h"

static int32_t notes, hits, badSounds;

static bool goodPan(float pan) { return std::isfinite(pan) && std::fabs(pan) <= 1.25f; }

static void checkPlay(int32_t bank, int32_t slot, float volume, float pan) {
  ++notes;
  badSounds += !(bank == NoteSounds && slot >= 0 && slot < 18 &&
                 (volume == 1.0f || volume == 0.1f) && goodPan(pan));
}

static void checkPlayClocked(double timeSec, int32_t bank, int32_t slot, float volume, float pan) {
  ++hits;
  badSounds += !(bank == HitSounds && timeSec == (double)((float)simTimeMs / 1000.0f) &&
                 ((slot == 0 && volume == 0.4f) || (slot >= 1 && slot <= 3 && volume == 0.2f)) &&
                 goodPan(pan));
}

static bool sameBody(const Body &a, const Body &b) {
  return a.life == b.life && a.kind == b.kind && a.x == b.x && a.y == b.y && a.vx == b.vx &&
         a.vy == b.vy && a.radius == b.radius && a.ch == b.ch && a.x1 == b.x1 && a.y1 == b.y1 &&
         a.x2 == b.x2 && a.y2 == b.y2 && a.length == b.length;
}

// What is wrong with the world after a tick, or "" when nothing is.
static std::string worldFault(const Body ramps[2], int32_t textLength) {
  if (!sameBody(bodies[0], ramps[0]) || !sameBody(bodies[1], ramps[1])) return "a ramp changed";
  if (bodyCursor < 0 || bodyCursor >= bodyCapacity) return "body cursor out of range";
  if (sparkHead < 0 || sparkHead >= sparkCapacity) return "spark head out of range";
  if (textCursor < 0 || textCursor >= textLength) return "text cursor out of range";
  if (spawnCountdown < 0 || spawnCountdown > 1000) return "spawn countdown out of range";
  for (int32_t i = 2; i < bodyCapacity; ++i) {
    const Body &b = bodies[i];
    if (b.life == 0) continue;
    std::string slot = " in slot " + std::to_string(i);
    if (b.life < 0 || b.life > 5000) return "life out of range" + slot;
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.vx) || !std::isfinite(b.vy))
      return "a number that is not finite" + slot;
    if (b.kind == Pebble) {
      if (b.radius != 8) return "a Pebble of the wrong size" + slot;
    } else if (b.kind == Letter) {
      if (b.ch < 33 || b.ch > 122) return "a Letter of no character of the text" + slot;
      if (b.radius != 16 + (127 - b.ch) * 0.125f) return "a Letter of the wrong size" + slot;
    } else {
      return "a live body that is neither Letter nor Pebble" + slot;
    }
  }
  for (int32_t i = 0; i < sparkCapacity; ++i) {
    const Spark &s = sparks[i];
    if (s.life < 0 || s.life > 50) return "spark life out of range";
    if (s.life == 0) continue;
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return "a spark that is not finite";
    if (s.age < 1 || s.age > 69) return "spark age out of range";
  }
  return "";
}

TEST(WorldSoak, TenPassesOfTheTextKeepEveryInvariant) {
  startWorld({checkPlay, checkPlayClocked});
  const Body ramps[2] = {bodies[0], bodies[1]};
  const int32_t textLength = (int32_t)strlen(greetingText);
  int32_t passTicks = 0;
  for (int32_t i = 0; i < textLength; ++i) passTicks += greetingText[i] == ' ' ? 100 : 50;

  int32_t passes = 0;
  for (int32_t tick = 1; tick <= 1000 + 10 * passTicks; ++tick) {
    int32_t cursor = textCursor;
    stepWorld();
    passes += textCursor < cursor;
    std::string fault = worldFault(ramps, textLength);
    ASSERT_EQ(fault, "") << "after tick " << tick;
    ASSERT_EQ(badSounds, 0) << "a sound out of place in tick " << tick;
  }
  EXPECT_EQ(passes, 10);
  EXPECT_EQ(textCursor, 0);
  // Letters reach the floor and touch ramps and each other all the way through.
  EXPECT_GT(notes, 10 * 100);
  EXPECT_GT(hits, 10 * 1000);
}
