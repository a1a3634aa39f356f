// shortcut_test.cpp - the tick's shortcuts at their very edges: discs placed float32 steps on
// either side of where a ramp takes hold, and pairs and triples of Letters a few steps on
// either side of touching, must come out exactly as the plain test of every slot has them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "nearby.h"
#include "scenes.h"

namespace {

int hits;
void countPlay(int32_t, int32_t, float, float) {}
void countHit(double, int32_t, int32_t, float, float) { ++hits; }

// A Letter 'a' at rest: its motion leaves it where it is.
Body &putLetter(int32_t slot, float x, float y, float radius) {
  return putBody(slot, Letter, x, y, radius);
}

// The ramp contact's own condition, as the tick states it, for a centre at (px, py).
bool rampTakesHold(const Body &s, float px, float py, float r) {
  float d = 2.0f * ((s.y2 - py) * (s.x1 - px) - (s.x2 - px) * (s.y1 - py)) / s.length;
  if (!(d > 0.0f) || !(r > d)) return false;
  float ux = s.x2 - s.x1, uy = s.y2 - s.y1;
  float t = -(ux * (s.x1 - px) + uy * (s.y1 - py)) / (uy * uy + ux * ux);
  return t > 0.0f && 1.0f > t;
}

TEST(Shortcuts, RampTakesHoldExactlyWhereItsConditionSays) {
  for (int ramp = 0; ramp < 2; ++ramp) {
    for (float along : {0.2f, 0.5f, 0.9f}) {
      for (float r : {8.0f, 19.75f, 27.75f}) {
        startWorld();
        const Body s = bodies[ramp];
        float px = s.x1 + (s.x2 - s.x1) * along;
        // Both edges: the centre on the line (d = 0) and half the radius below it (d = r).
        for (float depth : {0.0f, r / 2}) {
          float lineY = s.y1 + (s.y2 - s.y1) * along;
          float deep = lineY + depth * s.length / (s.x2 - s.x1);
          float py = deep - 0.01f;
          for (int step = 0; step < 4000; ++step, py = nextafterf(py, INFINITY)) {
            startWorld();
            soundOutlet = {countPlay, countHit};
            putLetter(2, px, py, r);
            hits = 0;
            stepWorld();
            ASSERT_EQ(hits == 1, rampTakesHold(s, px, py, r))
                << "ramp " << ramp << " along " << along << " r " << r << " y " << py;
          }
        }
      }
    }
  }
}

// One tick with every disc testing every slot: a filing that puts every slot near everything.
void plainTick() {
  ageSparks();
  runSpawner();
  float tSec = (float)simTimeMs / 1000.0f;
  BodyFiling everySlot = {};
  everySlot.everywhere = {{~0ull, ~0ull}};
  for (int32_t i = 0; i < bodyCapacity; ++i)
    if (bodies[i].life != 0 && (bodies[i].kind == Letter || bodies[i].kind == Pebble))
      updateBody(i, tSec, everySlot);
}

TEST(Shortcuts, DiscsTouchExactlyAsWhenEverySlotIsTested) {
  unsigned seed = 99;
  auto next = [&seed](float low, float high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * (float)(seed >> 8) / 16777216.0f;
  };
  const float pi = 3.14159265f;
  for (int trial = 0; trial < 3000; ++trial) {
    startWorld();
    soundOutlet = {countPlay, countHit};
    float ra = next(8, 28), rb = next(8, 28);
    Body &a = putLetter(2 + trial % 60, next(40, 920), next(-30, 520), ra);
    // The second a few float32 steps inside or outside touching, along an axis or any way.
    float angle = trial % 4 == 0 ? (float)(trial / 4 % 4) * pi / 2 : next(0, 2 * pi);
    float dist = (ra + rb) * (1.0f + (float)(trial % 9 - 4) * 0x1p-23f);
    putLetter(70 + trial % 50, a.x + dist * cosf(angle), a.y + dist * sinf(angle), rb);
    // Every third trial a third Letter close by, for pushes that bring new partners in reach.
    if (trial % 3 == 0) putLetter(65, a.x + next(-50, 50), a.y + next(-50, 50), next(8, 28));

    std::vector<Body> start(bodies, bodies + bodyCapacity);
    hits = 0;
    stepWorld();
    std::vector<Body> fast(bodies, bodies + bodyCapacity);
    std::vector<Spark> fastSparks(sparks, sparks + sparkCapacity);
    int fastHits = hits, fastCursor = bodyCursor;

    startWorld();
    memcpy(bodies, start.data(), sizeof bodies);
    hits = 0;
    plainTick();
    ASSERT_EQ(memcmp(fast.data(), bodies, sizeof bodies), 0) << "trial " << trial;
    ASSERT_EQ(memcmp(fastSparks.data(), sparks, sizeof sparks), 0) << "trial " << trial;
    ASSERT_EQ(fastHits, hits) << "trial " << trial;
    ASSERT_EQ(fastCursor, bodyCursor) << "trial " << trial;
  }
}

}  // namespace
