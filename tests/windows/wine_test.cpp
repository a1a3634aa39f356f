// The Windows build under Wine on a private X server: the world's trace against the native
// one, and the unpacked zip's ruvo.exe as a user meets it. ctest passes the Windows build
// folder (RUVO_WINDOWS_DIR), which holds the Wine prefix and the unpacked zip.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <stb_image.h>

#include "app.h"
#include "greetingfile.h"
#include "programrun.h"
#include "runner.h"
#include "xserver.h"

static const std::string buildDir = RUVO_BUILD_DIR;

static std::string fromEnv(const char *name) {
  const char *v = getenv(name);
  return v ? v : "";
}

static const std::string windowsDir = fromEnv("RUVO_WINDOWS_DIR");

static int shell(const std::string &command) { return system(command.c_str()); }

// Wine's own processes of the prefix end with each case.
static void endWine() {
  Program p =
      launchPath("/usr/bin/wineserver", "/", {"-k"}, {"WINEPREFIX=" + windowsDir + "/wineprefix"});
  waitExit(p, 20);
}

static std::vector<std::string> wineEnvironment(const std::vector<std::string> &env) {
  std::vector<std::string> all = {"WINEPREFIX=" + windowsDir + "/wineprefix", "WINEDEBUG=-all",
                                  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"};
  all.insert(all.end(), env.begin(), env.end());
  return all;
}

static Program wine(const std::string &cwd, const std::vector<std::string> &args,
                    const std::vector<std::string> &env = {}) {
  return launchPath("/usr/bin/wine", cwd, args, wineEnvironment(env));
}

// Wine on a terminal of its own (script's pseudo-terminal), so that the program's standard
// handles are a console; the terminal's output is the run's standard output. The terminal is
// wide enough that the console breaks no message's line.
static Program wineOnConsole(const std::string &cwd, const std::vector<std::string> &args) {
  std::string command = "stty cols 400 && exec wine";
  for (const std::string &a : args) command += " '" + a + "'";
  return launchPath("/usr/bin/script", cwd, {"-qec", command, "/dev/null"}, wineEnvironment({}));
}

// What a terminal shows of its output: without carriage returns and the console's control
// sequences (cursor, title), a move forward over blank cells read as that many spaces.
static std::string terminalText(const std::string &output) {
  std::string text;
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\033' && i + 1 < output.size() && output[i + 1] == '[') {
      size_t start = i += 2;
      while (i < output.size() && (output[i] < 0x40 || output[i] > 0x7e)) ++i;
      if (i < output.size() && output[i] == 'C')
        text.append(i > start ? (size_t)atoi(output.c_str() + start) : 1, ' ');
    } else if (output[i] == '\033' && i + 1 < output.size() && output[i + 1] == ']') {
      while (i < output.size() && output[i] != '\a') ++i;
    } else if (output[i] != '\r') {
      text += output[i];
    }
  }
  return text;
}

// A text in many scripts, emoji among them, for the trace and the glyph sheet.
static const char manyScripts[] =
    "С Новым годом 新年快乐 Chúc mừng năm mới سنة سعيدة नमस्ते สวัสดี 새해 Καλή "
    "🎆👍🏽🇵🇱\n";

// A folder name in Cyrillic and Han, made beside the programs by the cases that use it.
static const std::string scriptsFolder = "новый 新年";

static std::string hostFile(const char *name) {
  return "/tmp/ruvo-wine-" + std::to_string(getpid()) + "-" + name;
}

static bool writeText(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && written;
}

static std::string writeGreeting(const char *name, const char *text) {
  std::string path = hostFile(name);
  writeText(path, text);
  return path;
}

// The world's trace, of the built-in greeting and of one in many scripts (read from a host
// file by its Windows name), and that greeting's codes.
TEST(Trace, ReadsByteForByteAsTheNativeTrace) {
  ASSERT_NE(windowsDir, "");
  std::string greeting = writeGreeting("scripts.txt", manyScripts);
  const std::vector<std::string> runs[] = {
      {"120000"}, {"--greeting", greeting, "60000"}, {"--greeting", greeting, "--text"}};
  for (const std::vector<std::string> &args : runs) {
    SCOPED_TRACE(args.back());
    Program native = launchPath(buildDir + "/ruvo-trace", buildDir, args);
    ASSERT_EQ(waitExit(native, 60), 0);
    std::vector<std::string> crossArgs = {"ruvo-trace.exe"};
    for (const std::string &a : args) crossArgs.push_back(a == greeting ? "Z:" + a : a);
    Program cross = wine(windowsDir, crossArgs);
    EXPECT_EQ(waitExit(cross, 120), 0) << readFile(cross.err);
    endWine();
    std::string expected = readFile(native.out), got = readFile(cross.out);
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the Windows trace differs from the native one";
  }
  remove(greeting.c_str());
}

// Standard error as text: Windows ends its lines in "\r\n".
static std::string errorText(const Program &p) {
  std::string text = readFile(p.err);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Wine names an X window, and leaves its frame to the window manager, only when its X11
// driver is Managed. The prefix is not (without a window manager each exit would stall two
// seconds), so this run, which reads the title from the X server, turns it on for itself.
static void setManaged(bool managed) {
  Program p = wine("/", {"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d",
                         managed ? "Y" : "N", "/f"});
  EXPECT_EQ(waitExit(p, 30), 0);
}

class Ruvo : public testing::Test {
 protected:
  std::string app = windowsDir + "/unpacked/ruvo-" RUVO_VERSION "-windows-x86_64";
  Display *display = nullptr;
  Program program;
  bool managed = false;
  void SetUp() override {
    ASSERT_NE(windowsDir, "");
    ASSERT_NE(startXServer(1280, 720), "");
    display = openDisplay();
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    if (program.pid > 0) waitExit(program, 0);
    if (managed) setManaged(false);
    endWine();
    if (display) XCloseDisplay(display);
  }
  Window start(const std::string &cwd, const std::vector<std::string> &env,
               const std::vector<std::string> &options = {}) {
    std::vector<std::string> args = {"ruvo.exe"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("window");
    program = wine(cwd, args, env);
    return findWindow(display, program.pid, 30);
  }
  std::vector<uint32_t> picture(Window w) {
    int width, height;
    return grabWindow(display, w, &width, &height);
  }
  // The title shows just before the hold (Wine hands it to the X server with the first
  // events the hold reads), then the black frames stand until the picture fades in, five
  // seconds later. Needs the managed X11 driver, which names and frames the window.
  void waitThroughTheHold(Window w) {
    ASSERT_TRUE(waitUntil(30, [&] { return titleOf(display, w) == windowTitle; }))
        << "title: " << titleOf(display, w);
    double titled = now();
    ASSERT_TRUE(waitUntil(10, [&] { return allBlack(picture(w)); })) << "no black frames";
    ASSERT_TRUE(waitUntil(30, [&] {
      std::vector<uint32_t> pixels = picture(w);
      return !pixels.empty() && !allBlack(pixels);
    })) << "the picture never faded in";
    EXPECT_GT(now() - titled, 4.5) << "something was drawn during the five-second hold";
  }
  void pressEscape(Window w) {
    sendKey(display, w, XK_Escape, true);
    sendKey(display, w, XK_Escape, false);
  }
};

// One run through the whole opening: the black hold, the title, the scene after the intro,
// the sound, and Escape's release. Each step waits for what it looks for, with a deadline.
TEST_F(Ruvo, TitleHoldSceneSoundAndEscape) {
  managed = true;
  setManaged(true);
  std::string raw = "/tmp/ruvo-wine-audio-" + std::to_string(getpid()) + ".raw";
  Window w = start(app, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=Z:" + raw});
  ASSERT_NE(w, 0u);
  int width, height;
  windowSize(display, w, &width, &height);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 540);

  waitThroughTheHold(w);
  if (HasFatalFailure()) return;

  std::vector<uint32_t> pixels;
  // The intro, then the first letters hopping on the upper ramp.
  EXPECT_TRUE(waitUntil(60, [&] {
    pixels = grabWindow(display, w, &width, &height);
    return colourCount(pixels) > 500 && bluePixelsOverUpperRamp(pixels) > 200;
  })) << "no scene with a letter disc on the upper ramp";
  savePng(buildDir + "/e2e-shots/wine-after-intro.png", pixels, width, height);
  EXPECT_EQ(pixels.size(), 960u * 540u);

  // The first contact sounds about 16 s into the sound; five seconds after it are enough.
  const size_t enough = (size_t)(23 * 44100);
  EXPECT_TRUE(waitUntil(60, [&] { return soundFramesWritten(raw) >= enough; }))
      << "too little audio written: " << soundFramesWritten(raw) << " frames";
  pressEscape(w);
  EXPECT_EQ(waitExit(program, 10), 0);

  std::string bytes = readFile(raw);
  remove(raw.c_str());
  std::vector<float> samples(bytes.size() / 4);
  memcpy(samples.data(), bytes.data(), samples.size() * 4);
  ASSERT_GE(samples.size() / 2, enough) << "too little audio written";
  size_t first = 0;
  while (first < samples.size() && std::fabs(samples[first]) < 1e-4f) ++first;
  double onset = (double)(first / 2) / 44100;
  // The first letter falls 10 s after the hold and meets the upper ramp about 0.8 s later.
  EXPECT_GT(onset, 5 + 10.5) << "sound before the first contact";
  EXPECT_LT(onset, 5 + 10 + 3.0) << "no sound after the first contact";
  Level after = levelBetween(samples, onset, onset + 5);
  EXPECT_GT(after.left, 1e-3);
  EXPECT_GT(after.right, 1e-3);
}

TEST_F(Ruvo, CloseRequestEndsWithStatusZero) {
  Window w = start(app, {"SDL_AUDIODRIVER=dummy"});
  ASSERT_NE(w, 0u);
  requestClose(display, w);  // read by the first loop pass, after the hold
  EXPECT_EQ(waitExit(program, 15), 0);
}

// ruvo.exe run from a folder of its own: alone (no samples, no images: each missing file
// named, the intro over plain colour, a clean end), and with the zip's assets in a folder
// named in Cyrillic and Han, which it reads as in any other.
TEST_F(Ruvo, RunsFromItsFolderWhateverItHoldsAndIsNamed) {
  const struct {
    std::string folder, copied, errStart;
    size_t colours;  // the least number of colours the picture shows
  } cases[] = {
      {"bare", "/ruvo.exe", "snd/1.ogg: no such file\n", 0},
      {scriptsFolder, "/.", "", 500},
  };
  managed = true;
  setManaged(true);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.folder);
    std::string folder = windowsDir + "/" + c.folder;
    ASSERT_EQ(shell("rm -rf '" + folder + "' && mkdir '" + folder + "' && cp -R '" + app +
                    c.copied + "' '" + folder + "/'"),
              0);
    Window w = start(folder, {"SDL_AUDIODRIVER=dummy"});
    ASSERT_NE(w, 0u);
    waitThroughTheHold(w);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(waitUntil(10, [&] { return colourCount(picture(w)) > c.colours; }))
        << colourCount(picture(w)) << " colours";
    EXPECT_TRUE(stillRunning(program));
    pressEscape(w);
    EXPECT_EQ(waitExit(program, 10), 0);
    std::string err = errorText(program);
    EXPECT_EQ(err.substr(0, c.errStart.size()), c.errStart);
    if (c.errStart.empty()) EXPECT_EQ(err, "");
    EXPECT_EQ(shell("rm -rf '" + folder + "'"), 0);
  }
}

// A Chinese greeting, read from a host file: after the hold and the intro its first discs
// carry their characters. Managed, so that the X window is the picture without Wine's frame.
TEST_F(Ruvo, ChineseGreetingShowsItsCharactersOnTheDiscs) {
  std::string greeting = writeGreeting("chinese.txt", "新年快乐 恭喜发财 万事如意");
  managed = true;
  setManaged(true);
  Window w = start(app, {"SDL_AUDIODRIVER=dummy"}, {"--greeting", "Z:" + greeting});
  ASSERT_NE(w, 0u);
  std::vector<uint32_t> pixels;
  int width, height;
  EXPECT_TRUE(waitUntil(60, [&] {
    pixels = grabWindow(display, w, &width, &height);
    return orangeOnBlue(pixels) > 100;
  })) << "the discs carry no characters";
  savePng(buildDir + "/e2e-shots/wine-chinese.png", pixels, width, height);
  remove(greeting.c_str());
  pressEscape(w);
  EXPECT_EQ(waitExit(program, 10), 0);
}

// ruvo.exe --glyphs: the sheet of a greeting in many scripts, drawn by GDI's fonts (the host's,
// through Wine) and Uniscribe: ink in every cell, one per distinct character, and no window.
// Read and written by host names and by names in Cyrillic and Han.
TEST_F(Ruvo, GlyphSheetOfManyScriptsHasInkInEveryCell) {
  const char text[] = "С Новым годом 新年快乐 Chúc mừng năm mới سنة سعيدة नमस्ते สวัสดี 새해 Καλή";
  static DecodedGreeting decoded;
  char why[256];
  ASSERT_TRUE(decodeGreeting((const unsigned char *)text, strlen(text), &decoded, why, sizeof why));
  const std::string folder = windowsDir + "/" + scriptsFolder;
  ASSERT_EQ(shell("rm -rf '" + folder + "' && mkdir '" + folder + "'"), 0);
  const struct {
    std::string greeting, sheet, prefix;  // the prefix names a host file to Wine
  } cases[] = {
      {hostFile("sheet.txt"), hostFile("sheet.png"), "Z:"},
      {folder + "/新年.txt", folder + "/лист 新年.png", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sheet);
    ASSERT_TRUE(writeText(c.greeting, text));
    program = wine(
        app, {"ruvo.exe", "--greeting", c.prefix + c.greeting, "--glyphs", c.prefix + c.sheet});
    EXPECT_EQ(waitExit(program, 60), 0) << readFile(program.err);
    EXPECT_EQ(readFile(program.err), "");
    int w = 0, h = 0, n = 0;
    uint8_t *pixels = stbi_load(c.sheet.c_str(), &w, &h, &n, 4);
    remove(c.greeting.c_str());
    remove(c.sheet.c_str());
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 16 * 32);
    ASSERT_EQ(h, (decoded.characterCount + 15) / 16 * 32);
    for (int32_t cell = 0; cell < decoded.characterCount; ++cell) {
      int32_t ink = 0;
      for (int32_t y = cell / 16 * 32; y < cell / 16 * 32 + 32; ++y)
        for (int32_t x = cell % 16 * 32; x < cell % 16 * 32 + 32; ++x)
          ink += pixels[(y * w + x) * 4 + 3] > 64;
      EXPECT_GT(ink, 12) << "cell " << cell;
    }
    stbi_image_free(pixels);
  }
  EXPECT_EQ(shell("rm -rf '" + folder + "'"), 0);
}

// An output that cannot be written says why as precisely as natively: a name Windows keeps
// for a device, a folder given as the greeting, a full standard output, a disk that fills up
// under the sheet (the older file left as it was). Wine's server opens the files, so for the
// small tmpfs it starts inside the mount namespace that holds it.
TEST_F(Ruvo, OutputsThatCannotBeWrittenSayWhy) {
  const std::string folder = hostFile("folder"), full = hostFile("full");
  ASSERT_EQ(shell("mkdir -p '" + folder + "' '" + full + "'"), 0);
  const std::string fullDisk =
      "wineserver -k; wineserver -w; unshare -m sh -c \"mount -t tmpfs -o size=8k tmpfs '" + full +
      "' && printf old > '" + full + "/s.png' && wine ruvo.exe --glyphs 'Z:" + full +
      "/s.png'; s=\\$?; ls -A '" + full + "' >&2; cat '" + full +
      "/s.png' >&2; wineserver -k; exit \\$s\"";
  const struct {
    std::string command;
    int status;
    std::string err;
  } cases[] = {
      {"wine ruvo.exe --glyphs con.png", 1,
       "ruvo: cannot write the glyph sheet \"con.png\": a name Windows keeps for a device\n"},
      {"wine ruvo.exe --greeting 'Z:" + folder + "'", 2,
       "ruvo: cannot read the greeting \"Z:" + folder + "\": Is a directory\n"},
      {"wine '" + windowsDir + "/ruvo-trace.exe' --help >/dev/full", 1,
       "ruvo-trace: cannot write to standard output: No space left on device\n"},
      {"wine ruvo.exe --glyphs - >/dev/full", 1,
       "ruvo: cannot write to standard output: No space left on device\n"},
      {fullDisk, 1,
       "ruvo: cannot write the glyph sheet \"Z:" + full +
           "/s.png\": No space left on device\ns.png\nold"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    program = launchPath("/bin/sh", app, {"-c", c.command}, wineEnvironment({}));
    EXPECT_EQ(waitExit(program, 60), c.status);
    std::string err = readFile(program.err);  // lines end in "\r\n" on Windows' standard error
    err.erase(std::remove(err.begin(), err.end(), '\r'), err.end());
    EXPECT_EQ(err, c.err);
  }
  EXPECT_EQ(shell("rm -rf '" + folder + "' '" + full + "'"), 0);
}

// SDL's window creation loads the GL library itself: without one, that is the step that fails.
TEST_F(Ruvo, WithoutTheGlLibraryVideoModeSetFails) {
  program = wine(app, {"ruvo.exe", "window"},
                 {"SDL_AUDIODRIVER=dummy",
                  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe,"
                  "opengl32=d"});
  EXPECT_EQ(waitExit(program, 30), 1);
  std::string err = readFile(program.err);
  const std::string prefix = "Video mode set failed: ";
  size_t at = err.rfind(prefix);
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_GT(err.size(), at + prefix.size() + 1) << "SDL's reason is missing";
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(readFile(program.out), "");
}

// A folder and files named in Cyrillic and Han, beside the programs, for the cases below.
static void makeScriptsFolder() {
  std::string folder = windowsDir + "/" + scriptsFolder;
  ASSERT_EQ(shell("rm -rf '" + folder + "' && mkdir '" + folder + "'"), 0);
  ASSERT_TRUE(writeText(folder + "/новый.txt", "Grüße"));
  ASSERT_TRUE(writeText(folder + "/新年.txt", "Bonne année"));
  ASSERT_TRUE(writeText(folder + "/плохо.txt", "\xff"));
}

// The trace tool takes its arguments from the wide command line and opens them through the
// wide API: a name in any script, in any folder, and its refusals name it as given.
TEST(Trace, ReadsGreetingsNamedInAnyScript) {
  ASSERT_NE(windowsDir, "");
  makeScriptsFolder();
  const std::string folder = windowsDir + "/" + scriptsFolder;
  const struct {
    std::string cwd;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {folder,
       {"--greeting", "новый.txt", "--text"},
       0,
       "Gr\xfc\xdf"
       "e\n",
       ""},
      {folder,
       {"--greeting=新年.txt", "--text"},
       0,
       "Bonne ann\xe9"
       "e\n",
       ""},
      {windowsDir,
       {"--greeting", scriptsFolder + "/新年.txt", "--text"},
       0,
       "Bonne ann\xe9"
       "e\n",
       ""},
      {folder,
       {"--greeting", "нет.txt", "--text"},
       2,
       "",
       "ruvo-trace: cannot read the greeting \"нет.txt\": No such file or directory\n"},
      {folder,
       {"--greeting", "плохо.txt", "--text"},
       2,
       "",
       "ruvo-trace: плохо.txt: invalid UTF-8 at byte offset 0\n"},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args = {windowsDir + "/ruvo-trace.exe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Program p = wine(c.cwd, args);
    EXPECT_EQ(waitExit(p, 60), c.status) << c.args[1];
    EXPECT_EQ(readFile(p.out), c.out) << c.args[1];
    EXPECT_EQ(errorText(p), c.err) << c.args[1];
    if (c.status == 0) continue;
    // A refusal reads the same on the console, which takes its characters as UTF-16.
    Program console = wineOnConsole(c.cwd, args);
    EXPECT_EQ(waitExit(console, 60), c.status) << c.args[1];
    EXPECT_EQ(terminalText(readFile(console.out)), c.err) << c.args[1];
  }
  endWine();
  EXPECT_EQ(shell("rm -rf '" + folder + "'"), 0);
}

// ruvo.exe, entered through SDL's wide command line, reads a greeting named in any script,
// and names one it refuses as it was given, in a pipe and on a console.
TEST_F(Ruvo, ReadsAGreetingNamedInAnyScript) {
  makeScriptsFolder();
  const std::string folder = scriptsFolder + "/";
  const std::string bad = windowsDir + "/" + folder + "плохо.txt";
  const std::string refusal = "ruvo: " + bad + ": invalid UTF-8 at byte offset 0\n";
  program = wine(app, {"ruvo.exe", "--greeting", bad}, {"SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(waitExit(program, 30), 2);
  EXPECT_EQ(errorText(program), refusal);
  Program console = wineOnConsole(app, {"ruvo.exe", "--greeting", bad});
  EXPECT_EQ(waitExit(console, 30), 2);
  EXPECT_EQ(terminalText(readFile(console.out)), refusal);
  Window w = start(app, {"SDL_AUDIODRIVER=dummy"},
                   {"--greeting=" + windowsDir + "/" + folder + "新年.txt"});
  ASSERT_NE(w, 0u) << readFile(program.err);
  requestClose(display, w);
  EXPECT_EQ(waitExit(program, 15), 0);
  EXPECT_EQ(readFile(program.err), "");
  EXPECT_EQ(shell("rm -rf '" + windowsDir + "/" + scriptsFolder + "'"), 0);
}
