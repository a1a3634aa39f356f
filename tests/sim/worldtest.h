// worldtest.h - for the world's tests: a cleared world whose sound outlet records every
// call, and small helpers to put bodies into the pool.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "sim.h"
#include "worldstart.h"

struct SoundCall {
  bool clocked;  // playClocked rather than play
  double timeSec;
  int32_t bank, slot;
  float volume, pan;
};
extern std::vector<SoundCall> soundCalls;

// Everything as at program start, ramps included, with the recorder on the outlet.
void resetWorld();

int32_t liveSparks();

// The update of bodies[slot] as stepWorld runs it, on its own: the bodies filed as they are
// now, then updateBody.
void updateAlone(int32_t slot, float tSec);

struct WorldTest : ::testing::Test {
  void SetUp() override { resetWorld(); }
};
