// The real program under a private virtual X server: window, title, hold, keys and exits.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "buildinfo.h"
#include "runner.h"
#include "tempdir.h"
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
  std::vector<uint32_t> picture(Window w) {
    int width, height;
    return grabWindow(display, w, &width, &height);
  }
  void expectFullScreen(Window w) {
    int width, height, screenWidth, screenHeight;
    windowSize(display, w, &width, &height);
    screenSize(display, &screenWidth, &screenHeight);
    EXPECT_EQ(width, screenWidth);
    EXPECT_EQ(height, screenHeight);
  }
};

static bool drawn(const std::vector<uint32_t> &pixels) {
  return !pixels.empty() && !allBlack(pixels);
}

TEST_F(Program_, WindowedWithTitleBlackHoldAndEscapeRelease) {
  Window w = start({"window"});
  ASSERT_NE(w, 0u);
  int width, height;
  windowSize(display, w, &width, &height);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 540);

  // The title is set once the images are loaded, then come the black frames and the hold.
  ASSERT_TRUE(waitUntil(20, [&] { return titleOf(display, w) == windowTitle; }))
      << "title: " << titleOf(display, w);
  double titled = now();
  ASSERT_TRUE(waitUntil(5, [&] { return allBlack(picture(w)); })) << "no black frames";

  // A press during the hold is read when the loop starts, and does nothing.
  sendKey(display, w, XK_Escape, true);
  ASSERT_TRUE(waitUntil(30, [&] { return drawn(picture(w)); })) << "the picture never faded in";
  EXPECT_GT(now() - titled, 4.5) << "something was drawn during the five-second hold";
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
  ASSERT_TRUE(waitUntil(30, [&] { return drawn(picture(w)); })) << "the picture never faded in";
  for (unsigned long key : {XK_space, XK_Return, XK_q, XK_F4}) {
    sendKey(display, w, key, true);
    sendKey(display, w, key, false);
  }
  // The intro changes every frame: two new pictures after the keys mean the loop read them
  // and went on.
  std::vector<uint32_t> last = picture(w);
  int changes = 0;
  EXPECT_TRUE(waitUntil(10, [&] {
    std::vector<uint32_t> shown = picture(w);
    if (shown != last) ++changes;
    last = shown;
    return changes >= 2;
  })) << "the picture stood still after the keys";
  EXPECT_TRUE(stillRunning(program));
  sendKey(display, w, XK_Escape, true);
  sendKey(display, w, XK_Escape, false);
  EXPECT_EQ(waitExit(program, 5), 0);
}

TEST_F(Program_, FullScreenWithoutArgumentAndCloseRequest) {
  Window w = start({});
  ASSERT_NE(w, 0u);
  expectFullScreen(w);
  requestClose(display, w);  // read by the first loop pass, after the hold
  EXPECT_EQ(waitExit(program, 12), 0);
}

// --greeting FILE is an option, not the argument that asks for a window.
TEST_F(Program_, FullScreenWithAGreetingOnly) {
  Window w = start({"--greeting", tempFile("full.txt", "Bonne année !")});
  ASSERT_NE(w, 0u);
  expectFullScreen(w);
  requestClose(display, w);
  EXPECT_EQ(waitExit(program, 12), 0);
}

// The usage, the version, unknown options and greetings that cannot be used: the process ends
// before video starts (there is no display, which would otherwise be reported), with one line
// and its status.
TEST(ProgramCommandLine, HelpAndRefusedGreetingsEndBeforeAnythingStarts) {
  std::string bad = tempFile("bad.txt", "Hyv\xe4\xe4 uutta vuotta"),
              control = tempFile("control.txt", "Χρόνια\x1b πολλά"),
              good = tempFile("good.txt", "Gott nytt år"), fifo = good + ".fifo",
              folder = good.substr(0, good.rfind('/'));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;  // the start of each
  } cases[] = {
      {{"--help"}, 0, "usage: ruvo [--greeting FILE] [--glyphs OUT.png] [window]\n", ""},
      {{"window", "--help"}, 0, "usage: ruvo ", ""},
      {{"--version"}, 0, "ruvo " RUVO_VERSION "\n", ""},
      {{"--help", "--bogus"}, 0, "usage: ruvo ", ""},
      {{"--greting", "mine.txt"}, 2, "", "ruvo: unknown option \"--greting\""},
      {{"window", "--help=all"}, 2, "", "ruvo: \"--help=all\": the option takes no value\n"},
      {{"--\x1b[2J"}, 2, "", "ruvo: unknown option \"--<U+001B>[2J\""},
      {{"--greeting"}, 2, "", "ruvo: --greeting wants a FILE"},
      {{"--glyphs"}, 2, "", "ruvo: --glyphs wants a file name for the PNG\n"},
      {{"--glyphs", "/nonexistent/\n.png"},
       1,
       "",
       "ruvo: cannot write the glyph sheet \"/nonexistent/<U+000A>.png\": No such file or "
       "directory\n"},
      {{"--glyphs", "a.png", "--glyphs", "b.png"}, 2, "", "ruvo: one --glyphs only\n"},
      {{"--greeting", good, "--glyphs", good},
       2,
       "",
       "ruvo: --glyphs \"" + good +
           "\" is the greeting file itself: the sheet needs a name of its own\n"},
      {{"--glyphs", fifo},
       2,
       "",
       "ruvo: --glyphs \"" + fifo +
           "\": a pipe, not a regular file (- writes the sheet to standard output)\n"},
      {{"--glyphs", "/dev/null"},
       2,
       "",
       "ruvo: --glyphs \"/dev/null\": a device, not a regular file (- writes the sheet to "
       "standard output)\n"},
      {{"--glyphs", folder},
       2,
       "",
       "ruvo: --glyphs \"" + folder +
           "\": a directory, not a regular file (- writes the sheet to standard output)\n"},
      {{"--greeting=" + bad, "--greeting", bad}, 2, "", "ruvo: one --greeting only\n"},
      {{"--greeting=" + bad}, 2, "", "ruvo: " + bad + ": invalid UTF-8 at byte offset 3\n"},
      {{"--greeting", "/nonexistent/\n.txt"},
       2,
       "",
       "ruvo: cannot read the greeting \"/nonexistent/<U+000A>.txt\": No such file or directory\n"},
      {{"--greeting", "/nonexistent/greeting.txt"},
       2,
       "",
       "ruvo: cannot read the greeting \"/nonexistent/greeting.txt\": No such file or directory\n"},
      {{"window", "--greeting", bad}, 2, "", "ruvo: " + bad + ": invalid UTF-8 at byte offset 3\n"},
      {{"--greeting", control, "window"},
       2,
       "",
       "ruvo: " + control + ": line 1, column 7: the control character U+001B cannot be shown\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.args.size() << " arguments, " << c.args.back());
    Program p = launch(buildDir, c.args, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(waitExit(p, 10), c.status);
    std::string out = readFile(p.out), err = readFile(p.err);
    EXPECT_EQ(out.compare(0, c.out.size(), c.out), 0) << out;
    EXPECT_EQ(err.compare(0, c.err.size(), c.err), 0) << err;
    EXPECT_EQ(c.status == 0 ? err : out, "");
    if (c.status != 0) {
      EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
  }
}

// The sheet onto standard output is the sheet it writes into a file, byte for byte; run
// where there is no glyph atlas, the atlas is what it names, and nothing is written; written
// through a symbolic link, the link stays.
TEST(ProgramGlyphSheet, OntoStandardOutputAndWithoutTheAtlas) {
  const std::string dir = makeTempDir("glyphsheet"), sheet = dir + "/sheet.png";
  Program file = launch(buildDir, {"--glyphs", sheet}, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_EQ(waitExit(file, 20), 0);
  Program out = launch(buildDir, {"--glyphs", "-"}, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_EQ(waitExit(out, 20), 0);
  EXPECT_EQ(readFile(out.out).compare(0, 4, "\x89PNG"), 0);
  EXPECT_EQ(readFile(out.out), readFile(sheet));
  EXPECT_EQ(readFile(out.err), "");
  Program lost = launchPath(buildDir + "/ruvo", dir, {"--glyphs", dir + "/other.png"},
                            {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(waitExit(lost, 20), 1);
  EXPECT_EQ(readFile(lost.err),
            "ruvo: cannot make the glyph sheet: img/fona.png, the glyph atlas, is missing (run "
            "ruvo from the folder that holds snd/ and img/)\n");
  EXPECT_NE(access((dir + "/sheet.png").c_str(), F_OK), -1);
  EXPECT_EQ(access((dir + "/other.png").c_str(), F_OK), -1);
  // Through a symbolic link, the file it names gets the sheet and the link stays.
  ASSERT_EQ(symlink("sheet.png", (dir + "/link.png").c_str()), 0);
  ASSERT_EQ(truncate(sheet.c_str(), 0), 0);
  Program linked =
      launch(buildDir, {"--glyphs", dir + "/link.png"}, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_EQ(waitExit(linked, 20), 0);
  EXPECT_EQ(readFile(sheet), readFile(out.out));
  struct stat st;
  EXPECT_TRUE(lstat((dir + "/link.png").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  removeFolder(dir);
}

TEST(ProgramWithoutDisplay, ReportsVideoFailureAndExitsOne) {
  Program p = launch(buildDir, {"window"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(waitExit(p, 10), 1);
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
