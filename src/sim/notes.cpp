// notes.cpp - which tuned note a disc plays where it sinks through the floor.
#include "sim.h"

// Bands 660/18 wide counted from x = 300, highest note first; adding 18000 (a multiple
// of 18) keeps the value positive so that truncation rounds down left of 300 too.
int32_t noteSlot(float x) {
  float a = x - 300.0f;
  float b = a * 18.0f;
  float c = b / 660.0f;
  float e = c + 18000.0f;
  int32_t k = (int32_t)e;
  return 17 - k % 18;
}
