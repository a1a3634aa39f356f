// scenes.cpp - the fixed world states shared by the benchmarks and the golden tests.
#include "scenes.h"

#include <cstring>

void fullPool() {
  startWorld();
  spawnCountdown = 1 << 30;  // idle for the whole run
  simTimeMs = 20000;
  for (int i = 2; i < bodyCapacity; ++i) {
    Body &b = bodies[i];
    bool pebble = i % 3 == 0;
    b.life = 100000;
    b.kind = pebble ? Pebble : Letter;
    b.x = (float)(30 + (i % 18) * 52);
    b.y = (float)(100 + (i / 18) * 60);
    b.vx = 0;
    b.vy = 0;
    b.radius = pebble ? 8.0f : 19.75f;
    b.ch = pebble ? 0 : 'a';
  }
}

void worstSparks() {
  for (Spark &s : sparks) s = {480, 270, 50, 69};
}

static void quietPlay(int32_t, int32_t, float, float) {}
static void quietPlayClocked(double, int32_t, int32_t, float, float) {}

void quietSound() { soundOutlet = {quietPlay, quietPlayClocked}; }
