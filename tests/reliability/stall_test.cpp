// stall_test.cpp - the program stopped for seconds (SIGSTOP, then SIGCONT), as a busy or
// suspended machine would hold it: the lag is dropped, not worked off, so the world goes on
// from where it stood without a burst of backlog ticks, and no burst of sound plays.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "programrun.h"

static const std::string buildDir = RUVO_BUILD_DIR;

// Whether every thread of the process has stopped.
static bool stopped(pid_t pid) {
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR *dir = opendir(tasks.c_str());
  if (!dir) return false;
  bool all = true;
  while (dirent *e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string stat = readFile(tasks + "/" + e->d_name + "/stat");
    size_t end = stat.rfind(')');  // the state follows the parenthesised name
    all = all && end != std::string::npos && stat.compare(end + 1, 3, " T ") == 0;
  }
  closedir(dir);
  return all;
}

TEST(Stall, SecondsOfStallAreDroppedWithoutABurst) {
  size_t stoppedAt = 0;
  bool lettersAfter = false;
  // Four seconds after the first letter, while only the ramp hits and the first pebbles sound:
  // working off four seconds of backlog would start dozens of them, and the first floor notes
  // of the letters, at once.
  ProgramRun run = runProgram(
      buildDir + "/ruvo", buildDir, "after-stall", [&](Program &p, const std::string &soundFile) {
        // Each wait is checked, and the run goes on to its end: a program left stopped
        // would never read its Escape.
        EXPECT_TRUE(waitForLetters()) << "no letters before the stall";
        size_t letters = soundFramesWritten(soundFile);
        EXPECT_TRUE(waitUntil(10, [&] {
          return soundFramesWritten(soundFile) > letters + 3 * soundRate;
        })) << "not three seconds of sound after the first letters";
        EXPECT_EQ(kill(p.pid, SIGSTOP), 0);
        EXPECT_TRUE(waitUntil(5, [&] { return stopped(p.pid); })) << "the program did not stop";
        stoppedAt = soundFramesWritten(soundFile);
        sleepSeconds(4);  // the stall itself: the time that passes is what the test is about
        EXPECT_EQ(kill(p.pid, SIGCONT), 0);
        EXPECT_TRUE(waitUntil(20, [&] {
          return soundFramesWritten(soundFile) > stoppedAt + 4 * soundRate + soundRate / 2;
        })) << "too little sound after the stall";
        lettersAfter = waitForLetters(30);
      });
  ASSERT_TRUE(run.windowShown);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(lettersAfter) << "the letters are gone";

  const size_t half = soundRate / 2;
  ASSERT_GT(stoppedAt, 4 * soundRate);
  ASSERT_GT(run.sound.size() / 2, stoppedAt + 4 * soundRate) << "too little sound after the stall";
  double loudestBefore = 0;
  for (size_t from = stoppedAt - 4 * soundRate; from + half <= stoppedAt; from += half / 4)
    loudestBefore = std::max(loudestBefore, rmsBetween(run.sound, from, from + half));
  double rightAfter = rmsBetween(run.sound, stoppedAt, stoppedAt + half);
  ASSERT_GT(loudestBefore, 0) << "nothing sounded before the stall";
  EXPECT_LT(rightAfter, 3 * loudestBefore) << "a burst of sound after the stall";
  EXPECT_GT(rmsBetween(run.sound, stoppedAt + half, stoppedAt + 4 * soundRate), 0)
      << "the world did not go on";
}
