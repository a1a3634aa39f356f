// worldstart.h - the world as at program start (ramps only, spawner at 1000), with a sound
// outlet of the caller's choice.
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

// The same, keeping the sound outlet as it is.
inline void startWorld() { startWorld(soundOutlet); }
