// Placeholder world until the simulation lands: no ramps, no bodies, no sound.
#include "sim.h"

Body bodies[bodyCapacity];
Spark sparks[sparkCapacity];
int32_t sparkHead, bodyCursor, textCursor, spawnCountdown = 1000;
const char greetingText[] = " ";
int32_t simTimeMs;
SoundOutlet soundOutlet;

void setupRamps() {}
int32_t allocBody() { return 0; }
void addSpark(float, float, int32_t) {}
void ageSparks() {}
void runSpawner() {}
void stepWorld() {}
