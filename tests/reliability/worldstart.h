// worldstart.h - the world as at program start, with a sound outlet of the test's choice.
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
  setupRamps();
}
