// frameplan.cpp - how many 10 ms ticks a frame pass runs, and whether it draws.
#include "app.h"

static int32_t wrappedSub(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

FramePlan planFrame(int32_t elapsed, int32_t simTime) {
  int32_t lag = wrappedSub(elapsed, simTime);
  // A lag of more than a second is dropped, not worked off.
  if (lag > 1000) return {0, false, elapsed};
  // The clocks are compared directly, so when elapsed turns negative at 2^31 ms nothing
  // is due until the lag passes a second. A non-positive lag is never due either: it
  // covers the pass after the clock stepped over 2^31 - 1, where a literal
  // "tick while simTime < elapsed" would spin for billions of ticks.
  if (simTime >= elapsed || lag <= 0) return {0, false, simTime};
  int32_t ticks = (lag + 9) / 10;
  return {ticks, true, (int32_t)((uint32_t)simTime + 10u * (uint32_t)ticks)};
}
