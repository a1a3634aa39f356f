// world_bench.cpp - the physics tick: one tick of a full pool, and one whole pass of the text.
#include <benchmark/benchmark.h>

#include <cstring>

#include "scenes.h"

// Every slot busy, so each tick tests all 126 discs against all 127 other slots. Each
// iteration starts again from the same state (a plain copy of the pool) and runs one tick.
static void stepWorldFullPool(benchmark::State &state) {
  quietSound();
  fullPool();
  static Body savedBodies[bodyCapacity];
  static Spark savedSparks[sparkCapacity];
  memcpy(savedBodies, bodies, sizeof bodies);
  memcpy(savedSparks, sparks, sizeof sparks);
  int32_t savedCursor = bodyCursor, savedHead = sparkHead;
  for (auto _ : state) {
    memcpy(bodies, savedBodies, sizeof bodies);
    memcpy(sparks, savedSparks, sizeof sparks);
    bodyCursor = savedCursor;
    sparkHead = savedHead;
    stepWorld();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stepWorldFullPool)->Name("stepWorld/fullPool");

// From start-up through one pass of the greeting text, as the main loop runs it.
static void stepWorldTextPass(benchmark::State &state) {
  quietSound();
  for (auto _ : state) {
    startWorld();
    for (int i = 0; i < textPassTicks; ++i) stepWorld();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stepWorldTextPass)->Name("stepWorld/textPass")->Unit(benchmark::kMillisecond);
