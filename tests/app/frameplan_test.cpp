// Frame pass decisions: how many ticks run and whether a picture is drawn.
#include <gtest/gtest.h>

#include <climits>

#include "app.h"

// Checks planFrame on signed 32-bit millisecond clocks: single passes from a table, a sweep of
// lags around four clock values, and a run in which each pass's simTimeMs feeds the next.
struct PlanCase {
  const char *what;
  int32_t elapsed, simTime;
  int32_t ticks;
  int32_t simAfter;
};

// Ticks due are the lag over 10, rounded up: lag 11 gives 2 ticks and a clock of 20, 9 ms ahead.
// Near the wrap, INT_MIN + 3 is 10 ms past INT_MAX - 6 modulo 2^32, yet no tick is expected
// because the signed value is lower; a wrapped lag of 1002 is still skipped.
static const PlanCase planCases[] = {
    {"first pass at 0: nothing due", 0, 0, 0, 0},
    {"first pass at 1 ms: one tick", 1, 0, 1, 10},
    {"first pass at 10 ms: one tick", 10, 0, 1, 10},
    {"first pass at 11 ms: two ticks", 11, 0, 2, 20},
    {"lag 1: one tick, 9 ms ahead", 501, 500, 1, 510},
    {"running 9 ms ahead: nothing due", 501, 510, 0, 510},
    {"exactly level: nothing due", 510, 510, 0, 510},
    {"lag 1000: 100 ticks", 1500, 500, 100, 1500},
    {"lag 1001: skipped to the present", 1501, 500, 0, 1501},
    {"lag of a minute: skipped", 60000, 0, 0, 60000},
    {"elapsed just past 2^31, sim below: not due", INT_MIN + 3, INT_MAX - 6, 0, INT_MAX - 6},
    {"elapsed past 2^31 by over a second: skipped", INT_MIN + 995, INT_MAX - 6, 0, INT_MIN + 995},
    {"tick that steps over 2^31 - 1 runs once", INT_MAX - 1, INT_MAX - 5, 1, INT_MIN + 4},
    {"the pass after that: nothing due", INT_MAX, INT_MIN + 4, 0, INT_MIN + 4},
    {"both past the wrap: normal again", INT_MIN + 7, INT_MIN + 4, 1, INT_MIN + 14},
};

TEST(PlanFrame, TicksAndClockByCase) {
  for (const PlanCase &c : planCases) {
    FramePlan p = planFrame(c.elapsed, c.simTime);
    EXPECT_EQ(p.ticks, c.ticks) << c.what;
    EXPECT_EQ(p.simTimeMs, c.simAfter) << c.what;
    EXPECT_EQ(p.draw, c.ticks > 0) << c.what;  // no picture without a tick
  }
}

TEST(PlanFrame, NeverMoreThanHundredTicksAndEndsAheadByLessThanATick) {
  for (int32_t sim : {0, 12345, INT_MAX - 2000, INT_MIN + 3})
    for (int32_t lag = -50; lag <= 1100; ++lag) {
      // Unsigned addition wraps where signed overflow would be undefined: INT_MIN + 3 with lag -50
      // becomes INT_MAX - 46.
      int32_t elapsed = (int32_t)((uint32_t)sim + (uint32_t)lag);
      FramePlan p = planFrame(elapsed, sim);
      ASSERT_LE(p.ticks, 100);
      if (p.ticks > 0) {
        int32_t ahead = (int32_t)((uint32_t)p.simTimeMs - (uint32_t)elapsed);
        ASSERT_GE(ahead, 0) << "sim " << sim << " lag " << lag;
        ASSERT_LE(ahead, 9) << "sim " << sim << " lag " << lag;
      }
    }
}

// Runs the loop through the 2^31 ms wrap one millisecond at a time: the tick that steps
// over 2^31 - 1 runs once, and the world goes on at its usual pace.
TEST(PlanFrame, ClockWrapRunsThrough) {
  int32_t sim = INT_MAX - 2995;
  int32_t ticks = 0;
  // The 64-bit counter can pass INT_MAX; the casts fold it back to the 32-bit clock. The 6000
  // passes of 1 ms make 600 ticks, give or take one for the 5 ms head start of sim.
  for (int64_t t = (int64_t)INT_MAX - 3000; t < (int64_t)INT_MAX + 3000; ++t) {
    FramePlan p = planFrame((int32_t)(uint32_t)(uint64_t)t, sim);
    ASSERT_LE(p.ticks, 1);
    ticks += p.ticks;
    sim = p.simTimeMs;
  }
  EXPECT_NEAR(ticks, 600, 1);
}
