// scenes.h - the fixed scenes that the benchmarks time and the golden tests pin down, so that
// both look at exactly the same states of the world.
//
//   startWorld()     (worldstart.h) the world as start-up leaves it
//   fullPool()       every slot busy: ramps in 0 and 1, then Pebbles (i % 3 == 0) and Letters
//                    'a' in a 18-column grid, all at rest, life 100000; spawner idle, no sparks
//   worstSparks()    all 128 sparks alive at their largest: life 50, age 69, at (480, 270)
//   quietSound()     the world's sound outlet pointed at functions that do nothing
#pragma once
#include "sim.h"
#include "worldstart.h"

void fullPool();
void worstSparks();
void quietSound();

// The time of the drawn scenes: halfway through the intro, so the overlay is drawn too.
constexpr int sceneFrameTime = 5000;
// Ticks of one whole pass of the greeting text.
constexpr int textPassTicks = 56750;
