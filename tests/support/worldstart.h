// worldstart.h - the world as at program start (ramps only, spawner at 1000, no letter
// outlet), with a sound outlet of the caller's choice.
#pragma once
#include <cstring>

#include "sim.h"

inline void startWorld(SoundOutlet outlet) {
  memset(bodies, 0, sizeof bodies);
  memset(sparks, 0, sizeof sparks);
  sparkHead = bodyCursor = textCursor = 0;
  spawnCountdown = 1000;
  simTimeMs = 0;
  soundOutlet = outlet;
  letterOutlet = nullptr;
  setupRamps();
}

// The same, keeping the sound outlet as it is.
inline void startWorld() { startWorld(soundOutlet); }

// A disc at rest in `slot`, every other field cleared: vy -0.05 cancels the next tick's
// gravity, so its motion leaves it where it is.
inline Body &putBody(int32_t slot, BodyKind kind, float x, float y, float radius, int8_t ch = 'a') {
  Body &b = bodies[slot];
  b = Body{};
  b.life = 5000;
  b.kind = kind;
  b.x = x;
  b.y = y;
  b.vy = -0.05f;
  b.radius = radius;
  b.ch = ch;
  return b;
}
