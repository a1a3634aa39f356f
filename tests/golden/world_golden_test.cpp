// world_golden_test.cpp - the world tick by tick, pinned bit for bit: every live body and
// spark and every cursor after each tick, and every play call with its arguments, so that
// any change to the tick's speed can be shown to leave the world as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hash.h"
#include "scenes.h"

namespace {

uint64_t traceHash;

void hashPlay(int32_t bank, int32_t slot, float volume, float pan) {
  traceHash = hashValue(traceHash, 'p');
  traceHash = hashValue(traceHash, bank);
  traceHash = hashValue(traceHash, slot);
  traceHash = hashValue(traceHash, volume);
  traceHash = hashValue(traceHash, pan);
}

void hashPlayClocked(double timeSec, int32_t bank, int32_t slot, float volume, float pan) {
  traceHash = hashValue(traceHash, timeSec);
  hashPlay(bank, slot, volume, pan);
}

void hashWorld() {
  for (int32_t i = 0; i < bodyCapacity; ++i) {
    const Body &b = bodies[i];
    if (b.life == 0) continue;
    const float fields[] = {b.x, b.y, b.vx, b.vy, b.radius, b.x1, b.y1, b.x2, b.y2, b.length};
    traceHash = hashValue(traceHash, i);
    traceHash = hashValue(traceHash, b.life);
    traceHash = hashValue(traceHash, b.kind);
    traceHash = hashValue(traceHash, b.ch);
    traceHash = hashBytes(traceHash, fields, sizeof fields);
  }
  for (int32_t i = 0; i < sparkCapacity; ++i) {
    const Spark &s = sparks[i];
    if (s.life == 0) continue;
    const int32_t fields[] = {i, s.life, s.age};
    traceHash = hashBytes(traceHash, fields, sizeof fields);
    traceHash = hashValue(traceHash, s.x);
    traceHash = hashValue(traceHash, s.y);
  }
  const int32_t cursors[] = {bodyCursor, sparkHead, textCursor, spawnCountdown, simTimeMs};
  traceHash = hashBytes(traceHash, cursors, sizeof cursors);
}

// A crowd in every slot: random sizes, places and speeds, so discs overlap, Pebbles replace
// bodies of a full pool, and some odd bodies too: a Letter at NaN, one far off screen, one of
// negative and one of huge radius, two on the same centre, one at infinite height, and two
// far out to the right that touch before the wall pulls them back.
void crowd() {
  startWorld();
  unsigned seed = 12345;
  auto next = [&seed](float low, float high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * (float)(seed >> 8) / 16777216.0f;
  };
  for (int i = 2; i < bodyCapacity; ++i) {
    Body &b = bodies[i];
    b.life = 100000;
    b.kind = i % 5 == 0 ? Pebble : Letter;
    b.x = next(-100, 1060);
    b.y = next(-100, 600);
    b.vx = next(-3, 3);
    b.vy = next(-3, 3);
    b.radius = next(5, 40);
    b.ch = (int8_t)(33 + i % 90);
  }
  bodies[10].x = std::numeric_limits<float>::quiet_NaN();
  bodies[11].x = 1e7f;
  bodies[12].radius = -5;
  bodies[13].radius = 600;
  bodies[15].x = bodies[14].x;
  bodies[15].y = bodies[14].y;
  bodies[16].y = std::numeric_limits<float>::infinity();
  bodies[18] = bodies[19] = bodies[21];
  bodies[18].x = 9990;
  bodies[19].x = 10030;
  bodies[18].radius = bodies[19].radius = 40;
  bodyCursor = 50;
}

struct RunCase {
  const char *name;
  void (*scene)();
  int ticks;
  const char *hash;
};

void PrintTo(const RunCase &c, std::ostream *out) { *out << c.name; }

class WorldTrace : public testing::TestWithParam<RunCase> {};

TEST_P(WorldTrace, IsUnchanged) {
  const RunCase &c = GetParam();
  c.scene();
  soundOutlet = {hashPlay, hashPlayClocked};
  traceHash = hashStart;
  for (int tick = 0; tick < c.ticks; ++tick) {
    stepWorld();
    hashWorld();
  }
  EXPECT_EQ(hex(traceHash), c.hash);
}

// Two passes of the text from start-up; a full pool (whose Pebbles overwrite bodies, the ramp
// in slot 0 among them, since the cursor starts there) until it has emptied; the crowd.
INSTANTIATE_TEST_SUITE_P(Runs, WorldTrace,
                         testing::Values(RunCase{"startUp", startWorld, 120000, "8d63cebf553f9e42"},
                                         RunCase{"fullPool", fullPool, 600, "e314f8b521747e00"},
                                         RunCase{"crowd", crowd, 600, "e1e6e84ba29f00d5"}),
                         [](const testing::TestParamInfo<RunCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
