// devices_test.cpp - the real program on a machine that lacks something it cannot do without:
// a display, one that answers, a GL driver, or GL entry points. Each ends at start-up with its
// message, on its stream, and its status: 1 for a program that cannot start, so that no
// launcher takes the failure for a run, and -1 (255) for the GL entry points.
#include <gtest/gtest.h>
#include <unistd.h>

#include "programrun.h"
#include "runner.h"
#include "xserver.h"

static const std::string buildDir = RUVO_BUILD_DIR;

// A display number with no server behind it.
static std::string deadDisplay() {
  for (int n = 600;; ++n)
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) != 0)
      return ":" + std::to_string(n);
}

struct StartupFault {
  const char *name;
  std::vector<std::string> env;
  int status;
  std::string out, errPrefix;  // standard output exactly; the start of standard error's last line
  bool oneLine;                // standard error holds that line alone
};

TEST(Devices, WhatTheProgramCannotDoWithoutEndsItAtStartUp) {
  ASSERT_NE(startXServer(1280, 720), "");
  const StartupFault faults[] = {
      {"GL entry points that cannot be resolved",
       {"SDL_OPENGL_LIBRARY=" NOGL_LIBRARY},
       255,
       "Something went wrong!\n",
       "",
       false},
      {"a display that does not answer",
       {"DISPLAY=" + deadDisplay()},
       1,
       "",
       "Video initialization failed: ",
       true},
      // Nothing else is tried where no display is named, so nothing else complains first.
      {"no display at all",
       {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"},
       1,
       "",
       "Video initialization failed: no display (DISPLAY and WAYLAND_DISPLAY are not set): ",
       true},
      // Mesa says what it missed; the X error its GLX then meets is the program's to report.
      {"no GL driver",
       {"LIBGL_DRIVERS_PATH=/nonexistent"},
       1,
       "",
       "Video mode set failed: ",
       false},
  };
  for (const StartupFault &f : faults) {
    Program p = launch(buildDir, {"window"}, f.env);
    EXPECT_EQ(waitExit(p, 20), f.status) << f.name;
    EXPECT_EQ(readFile(p.out), f.out) << f.name;
    std::string err = lastLine(readFile(p.err));
    EXPECT_EQ(err.compare(0, f.errPrefix.size(), f.errPrefix), 0) << f.name << ": " << err;
    if (!f.errPrefix.empty()) {
      EXPECT_GT(err.size(), f.errPrefix.size()) << f.name << ": no reason given";
    }
    if (f.oneLine) {
      EXPECT_EQ(readFile(p.err), err + "\n") << f.name;
    }
    EXPECT_EQ(readFile(p.err).find("X Error"), std::string::npos) << f.name;
  }
}
