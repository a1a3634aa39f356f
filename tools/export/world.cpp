// world.cpp - the world as the program's clock runs it, for the picture and for the sound.
#include "app.h"
#include "export.h"
#include "sim.h"

// Frame k of the video shows t = round(k * 1000 / fps) ms.
int32_t frameTime(int64_t k, int32_t fps) { return (int32_t)((2 * k * 1000 + fps) / (2 * fps)); }

int32_t advanceToFrame(int64_t k, int32_t fps, void (*beforeTick)()) {
  int32_t t = frameTime(k, fps);
  // The ticks the program's frame pass runs before drawing at t; frames are at most
  // 1000 ms apart, so it never drops a lag.
  FramePlan plan = planFrame(t, simTimeMs);
  for (int32_t i = 0; i < plan.ticks; ++i) {
    if (beforeTick) beforeTick();
    stepWorld();
  }
  return t;
}
