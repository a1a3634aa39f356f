// stall_test.cpp - the program stopped for seconds (SIGSTOP, then SIGCONT), as a busy or
// suspended machine would hold it: the lag is dropped, not worked off, so the world goes on
// from where it stood without a burst of backlog ticks, and no burst of sound plays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>

#include "programrun.h"

static const std::string buildDir = RUVO_BUILD_DIR;

static size_t framesWritten(const std::string &soundFile) {
  struct stat s;
  return stat(soundFile.c_str(), &s) == 0 ? (size_t)s.st_size / (2 * sizeof(float)) : 0;
}

TEST(Stall, SecondsOfStallAreDroppedWithoutABurst) {
  size_t stopped = 0;
  // Four seconds after the first letter, while only the ramp hits and the first pebbles sound:
  // working off four seconds of backlog would start dozens of them, and the first floor notes
  // of the letters, at once.
  ProgramRun run = runProgram(buildDir + "/ruvo", buildDir, "after-stall",
                              [&](Program &p, const std::string &soundFile) {
                                sleepSeconds(5 + 10 + 4);
                                kill(p.pid, SIGSTOP);
                                sleepSeconds(0.2);
                                stopped = framesWritten(soundFile);
                                sleepSeconds(4);
                                kill(p.pid, SIGCONT);
                                sleepSeconds(5);
                              });
  ASSERT_TRUE(run.windowShown);
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(bluePixelsOverUpperRamp(run.pixels), 200) << "the letters are gone";

  const size_t half = soundRate / 2;
  ASSERT_GT(stopped, 4 * soundRate);
  ASSERT_GT(run.sound.size() / 2, stopped + 4 * soundRate) << "too little sound after the stall";
  double loudestBefore = 0;
  for (size_t from = stopped - 4 * soundRate; from + half <= stopped; from += half / 4)
    loudestBefore = std::max(loudestBefore, rmsBetween(run.sound, from, from + half));
  double rightAfter = rmsBetween(run.sound, stopped, stopped + half);
  ASSERT_GT(loudestBefore, 0) << "nothing sounded before the stall";
  EXPECT_LT(rightAfter, 3 * loudestBefore) << "a burst of sound after the stall";
  EXPECT_GT(rmsBetween(run.sound, stopped + half, stopped + 4 * soundRate), 0)
      << "the world did not go on";
}
