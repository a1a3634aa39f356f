// endings_test.cpp - the real program ended from outside: a stop signal during start-up, in
// the five-second hold and while running; a close request in the hold; its window destroyed
// by another client; its display gone; started without standard error in a folder without
// assets, whose complaints must not reach the descriptor the display connection would then
// take. Each ends promptly, as a close request does (status 0), except the lost display, which
// ends with one line and status 1. And a stop signal while a slow greeting is opened, read or
// drawn, for a run, a glyph sheet and an export.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app.h"
#include "programrun.h"
#include "runner.h"
#include "tempdir.h"
#include "xserver.h"

// After gtest: X11 defines names that gtest uses.
#include <SDL_syswm.h>

static const std::string buildDir = RUVO_BUILD_DIR;

enum Moment { StartUp, Hold, Running };
enum Action { Signal, CloseRequest, DestroyWindow, StopServer };

struct Ending {
  const char *name;
  Moment moment;
  Action action;
  int signal;
  int status;
  const char *lastErrLine;  // the start of standard error's last line; null: nothing from X
  bool withoutStandardError = false;  // started with descriptor 2 closed, in an empty folder
};

static const Ending endings[] = {
    {"SigtermDuringStartUp", StartUp, Signal, SIGTERM, 0, nullptr},
    {"SigintInTheHold", Hold, Signal, SIGINT, 0, nullptr},
    {"SighupWhileRunning", Running, Signal, SIGHUP, 0, nullptr},
    {"CloseRequestInTheHold", Hold, CloseRequest, 0, 0, nullptr},
    {"WindowDestroyedInTheHold", Hold, DestroyWindow, 0, 0, nullptr},
    {"WindowDestroyedWhileRunning", Running, DestroyWindow, 0, 0, nullptr},
    {"DisplayLostWhileRunning", Running, StopServer, 0, 1, "Display connection lost: "},
    {"SigtermInTheHoldWithoutStandardError", Hold, Signal, SIGTERM, 0, nullptr, true},
};

// Whether the process has a handler of its own for `signal` (the SigCgt mask of its status).
static bool catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

struct Endings : testing::TestWithParam<Ending> {};

TEST_P(Endings, EndPromptlyAndAsExpected) {
  const Ending &c = GetParam();
  ASSERT_NE(startXServer(1280, 720), "");
  Display *d = openDisplay();
  const std::vector<std::string> env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};
  std::string empty = "/tmp/ruvo-endings-" + std::to_string(getpid());
  mkdir(empty.c_str(), 0700);
  Program p =
      c.withoutStandardError
          ? launchPath("/bin/sh", empty, {"-c", "exec \"$0\" window 2>&-", buildDir + "/ruvo"}, env)
          : launch(buildDir, {"window"}, env);
  if (c.moment == StartUp) {
    // As soon as the program has its handler: somewhere in SDL's, the sound's or the video's
    // start-up, or the images' loading.
    for (int i = 0; i < 2000 && !catches(p.pid, c.signal); ++i) usleep(1000);
    ASSERT_TRUE(catches(p.pid, c.signal));
  } else {
    Window w = findWindow(d, p.pid, 20);
    ASSERT_NE(w, 0u);
    // The hold begins right after the title is set (the window is made without one); the
    // first picture drawn is the loop's.
    ASSERT_TRUE(waitUntil(20, [&] { return !titleOf(d, w).empty(); }));
    if (c.moment == Running) {
      ASSERT_TRUE(waitUntil(30, [&] {
        int width, height;
        std::vector<uint32_t> pixels = grabWindow(d, w, &width, &height);
        return std::any_of(pixels.begin(), pixels.end(), [](uint32_t q) { return q != 0; });
      }));
    }
    if (c.action == CloseRequest) requestClose(d, w);
    if (c.action == DestroyWindow) {
      XDestroyWindow(d, w);
      XSync(d, False);
    }
  }
  if (c.action == StopServer) {
    XCloseDisplay(d);
    d = nullptr;
    stopXServer();
  }
  if (c.action == Signal) kill(p.pid, c.signal);
  // The hold lasts five seconds, so an end within two shows that it was cut short.
  EXPECT_EQ(waitExit(p, 2), c.status) << c.name;
  std::string err = readFile(p.err);
  EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
  if (c.lastErrLine) {
    EXPECT_EQ(lastLine(err).rfind(c.lastErrLine, 0), 0u) << err;
  }
  if (d) XCloseDisplay(d);
  rmdir(empty.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, Endings, testing::ValuesIn(endings),
                         [](const testing::TestParamInfo<Ending> &info) {
                           return std::string(info.param.name);
                         });

enum Job { WindowRun, GlyphSheet, Export };
enum Phase { Opening, Reading, Drawing };

struct SlowGreeting {
  const char *name;
  Job job;
  Phase phase;
  int signal;
  int status;  // -2: ended by the signal
};

// A run ends as a close request ends it; a glyph sheet and an export are cut short, without
// their file, by the signal itself.
static const SlowGreeting slowGreetings[] = {
    {"RunSigtermWhileTheGreetingOpens", WindowRun, Opening, SIGTERM, 0},
    {"RunSighupWhileTheGreetingIsRead", WindowRun, Reading, SIGHUP, 0},
    {"RunSigintWhileGlyphCellsAreDrawn", WindowRun, Drawing, SIGINT, 0},
    {"RunSigtermWhileGlyphCellsAreDrawn", WindowRun, Drawing, SIGTERM, 0},
    {"SheetSigintWhileTheGreetingOpens", GlyphSheet, Opening, SIGINT, -2},
    {"SheetSigtermWhileTheGreetingIsRead", GlyphSheet, Reading, SIGTERM, -2},
    {"SheetSighupWhileGlyphCellsAreDrawn", GlyphSheet, Drawing, SIGHUP, -2},
    {"SheetSigtermWhileGlyphCellsAreDrawn", GlyphSheet, Drawing, SIGTERM, -2},
    {"ExportSighupWhileTheGreetingOpens", Export, Opening, SIGHUP, -2},
    {"ExportSigintWhileTheGreetingIsRead", Export, Reading, SIGINT, -2},
};

static std::string contentsOf(const std::string &path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// 4096 distinct Han characters, each under a pile of marks: seconds of glyph drawing.
static std::string pilesOfMarks() {
  std::string text;
  for (int32_t c = 0x4E00; c < 0x4E00 + 4096; ++c) {
    text += {(char)(0xE0 | c >> 12), (char)(0x80 | (c >> 6 & 63)), (char)(0x80 | (c & 63))};
    for (int i = 0; i < 60; ++i) text += "\u0301\u0316";
  }
  return text;
}

static void PrintTo(const SlowGreeting &c, std::ostream *out) { *out << c.name; }

struct SlowGreetings : testing::TestWithParam<SlowGreeting> {};

TEST_P(SlowGreetings, AStopSignalIsHeard) {
  const SlowGreeting &c = GetParam();
  ASSERT_NE(startXServer(1280, 720), "");
  std::string dir = makeTempDir("slowgreeting");
  std::string greeting = dir + "/greeting", output = dir + "/out";
  int writer = -1;
  if (c.phase == Drawing) {
    std::ofstream(greeting) << pilesOfMarks();
  } else {
    ASSERT_EQ(mkfifo(greeting.c_str(), 0600), 0);
  }
  std::vector<std::string> args = {"--greeting", greeting};
  if (c.job == WindowRun) args.push_back("window");
  if (c.job == GlyphSheet) args.insert(args.end(), {"--glyphs", output + ".png"});
  if (c.job == Export) args.push_back(output + ".wav");
  const std::vector<std::string> env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};
  Program p = c.job == Export ? launchPath(buildDir + "/ruvo-export", buildDir, args, env)
                              : launch(buildDir, args, env);
  // Where it waits: for a writer, for more of the text, or in the fonts (mapped once the
  // text stack is set up for the first glyph cell).
  std::string proc = "/proc/" + std::to_string(p.pid);
  if (c.phase == Reading) {
    ASSERT_TRUE(waitUntil(
        20, [&] { return contentsOf(proc + "/wchan").find("partner") != std::string::npos; }));
    writer = open(greeting.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "Happy ", 6), 6);
  }
  const char *waitsIn = c.phase == Opening ? "partner" : c.phase == Reading ? "pipe_read" : nullptr;
  ASSERT_TRUE(waitUntil(60, [&] {
    return waitsIn ? contentsOf(proc + "/wchan").find(waitsIn) != std::string::npos
                   : contentsOf(proc + "/maps").find("/fonts/") != std::string::npos;
  })) << c.name;
  kill(p.pid, c.signal);
  EXPECT_EQ(waitExit(p, 2), c.status) << c.name;
  if (writer >= 0) close(writer);
  std::string err = readFile(p.err);
  EXPECT_EQ(err.find("greeting"), std::string::npos) << err;
  EXPECT_EQ(err.find("Interrupted"), std::string::npos) << err;
  struct stat st;
  EXPECT_NE(stat((output + ".png").c_str(), &st), 0) << "a sheet was written";
  EXPECT_NE(stat((output + ".wav").c_str(), &st), 0) << "a sound file was written";
  removeFolder(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlowGreetings, testing::ValuesIn(slowGreetings),
                         [](const testing::TestParamInfo<SlowGreeting> &info) {
                           return std::string(info.param.name);
                         });

// An X error the program did not expect, once its window is made: one line through the
// program's ending and status 1, not Xlib's dump of the failed request.
TEST(DisplayErrorsDeathTest, AnUnexpectedXErrorEndsWithOneLine) {
  ASSERT_NE(startXServer(640, 360), "");
  EXPECT_EXIT(
      {
        watchDisplayErrors(endForDisplay);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_Init(SDL_INIT_VIDEO) < 0) abort();
        SDL_Window *w = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        if (!w || windowSetupError(w)) abort();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(w, &info)) abort();
        XFreePixmap(info.info.x11.display, 0x1234567);  // no pixmap of that number
        XSync(info.info.x11.display, False);
        abort();
      },
      testing::ExitedWithCode(1), "^X error: BadPixmap [^\n]*\\(X request 54\\.0\\)\n$");
}
