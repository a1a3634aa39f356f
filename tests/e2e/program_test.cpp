// The real program under a private virtual X server: window, title, hold, keys and exits.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "app.h"
#include "runner.h"
#include "xserver.h"

static const std::string buildDir = RUVO_BUILD_DIR;

class Program_ : public testing::Test {
 protected:
  Display *display = nullptr;
  Program program;
  void SetUp() override {
    ASSERT_NE(startXServer(1280, 720), "");
    display = openDisplay();
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    if (program.pid > 0) waitExit(program, 0);
    if (display) XCloseDisplay(display);
  }
  Window start(const std::vector<std::string> &args) {
    program = launch(buildDir, args, {"SDL_AUDIODRIVER=dummy"});
    return findWindow(display, program.pid, 20);
  }
};

TEST_F(Program_, WindowedWithTitleBlackHoldAndEscapeRelease) {
  Window w = start({"window"});
  ASSERT_NE(w, 0u);
  int width, height;
  windowSize(display, w, &width, &height);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 540);

  sleepSeconds(2.0);  // inside the five-second hold
  EXPECT_EQ(titleOf(display, w), windowTitle);
  std::vector<uint32_t> pixels = grabWindow(display, w, &width, &height);
  EXPECT_TRUE(allBlack(pixels)) << "something was drawn during the hold";

  sendKey(display, w, XK_Escape, true);
  sleepSeconds(5.0);  // the press is read after the hold, and does nothing
  EXPECT_TRUE(stillRunning(program));
  sendKey(display, w, XK_Escape, false);
  EXPECT_EQ(waitExit(program, 5), 0);
}

TEST_F(Program_, OtherKeysDoNothing) {
  Window w = start({""});  // an empty argument still asks for a window
  ASSERT_NE(w, 0u);
  int width, height;
  windowSize(display, w, &width, &height);
  EXPECT_EQ(width, 960);
  sleepSeconds(5.5);
  for (unsigned long key : {XK_space, XK_Return, XK_q, XK_F4}) {
    sendKey(display, w, key, true);
    sendKey(display, w, key, false);
  }
  sleepSeconds(1.0);
  EXPECT_TRUE(stillRunning(program));
  sendKey(display, w, XK_Escape, true);
  sendKey(display, w, XK_Escape, false);
  EXPECT_EQ(waitExit(program, 5), 0);
}

TEST_F(Program_, FullScreenWithoutArgumentAndCloseRequest) {
  Window w = start({});
  ASSERT_NE(w, 0u);
  int width, height, screenWidth, screenHeight;
  windowSize(display, w, &width, &height);
  screenSize(display, &screenWidth, &screenHeight);
  EXPECT_EQ(width, screenWidth);
  EXPECT_EQ(height, screenHeight);
  requestClose(display, w);  // read by the first loop pass, after the hold
  EXPECT_EQ(waitExit(program, 12), 0);
}

TEST(ProgramWithoutDisplay, ReportsVideoFailureAndExitsZero) {
  Program p = launch(buildDir, {"window"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(waitExit(p, 10), 0);
  // The video libraries may say something of their own first; ours is the last line.
  std::string err = readFile(p.err);
  size_t line = err.rfind('\n', err.size() >= 2 ? err.size() - 2 : 0);
  line = line == std::string::npos ? 0 : line + 1;
  const std::string prefix = "Video initialization failed: ";
  ASSERT_EQ(err.compare(line, prefix.size(), prefix), 0) << err;
  EXPECT_GT(err.size(), line + prefix.size() + 1) << "SDL's reason is missing";
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(readFile(p.out), "");
}
