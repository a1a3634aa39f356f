// world.cpp - the world's state: body pool, spark ring, their cursors and the two ramps.
#include <cmath>

#include "sim.h"

Body bodies[bodyCapacity];
Spark sparks[sparkCapacity];
int32_t sparkHead;
int32_t bodyCursor;
int32_t simTimeMs;
SoundOutlet soundOutlet;
void (*letterOutlet)(int32_t textIndex);

static void makeRamp(int32_t slot, float x1, float y1, float x2, float y2) {
  Body &s = bodies[slot];
  s.kind = Segment;
  s.life = 1;
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  float dx = x2 - x1, dy = y2 - y1;
  s.length = (float)sqrt((double)(dx * dx + dy * dy));
}

void setupRamps() {
  makeRamp(0, 400, 216, 960, 105);  // upper ramp, falling to the left
  makeRamp(1, 0, 300, 300, 540);    // lower ramp, falling to the right
}

// Free slot at the cursor, else the next free one after it; a full pool gives the
// cursor's own slot back, to be overwritten.
int32_t allocBody() {
  int32_t c = bodyCursor;
  // cppcheck-suppress arrayIndexOutOfBoundsCond ; c wraps to 0 before it reaches bodyCapacity
  for (int32_t n = 0; bodies[c].life != 0 && n < bodyCapacity; ++n) {
    c = c + 1;
    if (c == bodyCapacity) c = 0;
    bodyCursor = c;
  }
  return c;
}

void addSpark(float x, float y, int32_t age) {
  sparks[sparkHead] = {x, y, 50, age};
  sparkHead = (sparkHead + 1) % sparkCapacity;
}

void ageSparks() {
  for (Spark &s : sparks) {
    if (s.life != 0) {
      s.age = s.age + 1;
      s.life = s.life - 1;
    }
  }
}
