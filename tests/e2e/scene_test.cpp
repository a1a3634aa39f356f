// The running piece as a user meets it: the picture after the intro, and its sound through
// SDL's disk audio driver, or no sound device at all.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "app.h"
#include "runner.h"
#include "tempdir.h"
#include "worldstart.h"
#include "xserver.h"

static const std::string buildDir = RUVO_BUILD_DIR;

// Runs the program windowed with `args` until the first letters hop on the upper ramp and
// `more` holds (it is shown the picture), grabs the picture, and ends it with Escape; returns
// the exit status. `titled` runs as soon as the title shows: the hold begins right after it,
// with five black frames.
static std::string grabbedErr;  // standard error of the last run
static int runAndGrab(const std::vector<std::string> &env, std::vector<uint32_t> *pixels,
                      const char *shotName, const std::vector<std::string> &args = {"window"},
                      const std::function<void()> &titled = {},
                      const std::function<bool(const std::vector<uint32_t> &)> &more = {}) {
  EXPECT_NE(startXServer(1280, 720), "");
  Display *d = openDisplay();
  Program p = launch(buildDir, args, env);
  Window w = findWindow(d, p.pid, 20);
  EXPECT_NE(w, 0u);
  if (!w) {
    waitExit(p, 0);
    XCloseDisplay(d);
    return -1;
  }
  EXPECT_TRUE(waitUntil(20, [&] { return titleOf(d, w) == windowTitle; })) << "no title";
  if (titled) titled();
  int width, height;
  // The hold, the intro, and a little under a second for the first letter to reach the ramp.
  EXPECT_TRUE(waitUntil(60, [&] {
    *pixels = grabWindow(d, w, &width, &height);
    return bluePixelsOverUpperRamp(*pixels) > 200 && (!more || more(*pixels));
  })) << "no letter disc on the upper ramp";
  savePng(buildDir + "/e2e-shots/" + shotName, *pixels, width, height);
  sendKey(d, w, XK_Escape, true);
  sendKey(d, w, XK_Escape, false);
  int status = waitExit(p, 5);
  grabbedErr = readFile(p.err);
  XCloseDisplay(d);
  return status;
}

// A scene, not a blank: many colours, and both light background and dark or blue marks.
static void expectScene(const std::vector<uint32_t> &pixels) {
  ASSERT_EQ(pixels.size(), 960u * 540u);
  std::set<uint32_t> colours(pixels.begin(), pixels.end());
  EXPECT_GT(colours.size(), 500u);
  double brightness = 0;
  for (uint32_t p : pixels) brightness += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0;
  brightness /= pixels.size();
  EXPECT_GT(brightness, 80) << "the background should be light";
}

TEST(Scene, AfterTheIntroLayersAndDiscsShow) {
  std::vector<uint32_t> pixels;
  EXPECT_EQ(runAndGrab({"SDL_AUDIODRIVER=dummy"}, &pixels, "after-intro.png"), 0);
  expectScene(pixels);
  EXPECT_GT(bluePixelsOverUpperRamp(pixels), 200) << "no letter disc on the upper ramp";
}

// Runs the program with `text` as its greeting until a few letters are down, so that several
// glyphs show, and checks that their discs carry them.
static void expectGlyphsOnDiscs(const char *text, const char *shotName) {
  std::string path = tempFile(std::string(shotName) + ".txt", text);
  std::vector<uint32_t> pixels;
  int status =
      runAndGrab({"SDL_AUDIODRIVER=dummy"}, &pixels, shotName, {"--greeting", path, "window"}, {},
                 [](const std::vector<uint32_t> &shown) { return orangeOnBlue(shown) > 100; });
  EXPECT_EQ(status, 0);
  expectScene(pixels);
  EXPECT_GT(bluePixelsOverUpperRamp(pixels), 200) << "no letter disc on the upper ramp";
  EXPECT_GT(orangeOnBlue(pixels), 100) << "the discs carry no glyphs";
}

// A greeting of letters beyond ASCII, from several languages: their discs carry their glyphs.
TEST(Scene, OwnGreetingInOtherLettersDrawsThem) {
  expectGlyphsOnDiscs("ÆØÅ ÄÖÜß ÑÉÈÇ ŒŠŽ € æøå äöü ñéèç œšž", "own-greeting.png");
}

// A greeting beyond code page 1252: its characters come from the glyph cells.
TEST(Scene, ChineseGreetingDrawsItsCharacters) {
  expectGlyphsOnDiscs("新年快乐 恭喜发财 万事如意", "chinese-greeting.png");
}

// Without a sound device, one the sound library cannot find (whose search it would report
// in lines of its own) or a driver that does not exist, it says so in one line of its own.
TEST(Scene, WithoutAnyAudioDeviceItRunsAndDrawsSilently) {
  const std::vector<std::string> noDevices[] = {
      {"SDL_AUDIODRIVER=no-such-driver"}, {"SDL_AUDIODRIVER=alsa", "AUDIODEV=ruvo-no-such-pcm"}};
  for (const std::vector<std::string> &env : noDevices) {
    std::vector<uint32_t> pixels;
    EXPECT_EQ(runAndGrab(env, &pixels, "no-audio.png"), 0) << env[0];
    expectScene(pixels);
    EXPECT_EQ(grabbedErr.rfind("ruvo: no sound device: ", 0), 0u) << grabbedErr;
    EXPECT_EQ(grabbedErr.find('\n'), grabbedErr.size() - 1) << grabbedErr;
  }
}

static bool sounded;
static void heardPlay(int32_t, int32_t, float, float) { sounded = true; }
static void heardPlayClocked(double, int32_t, int32_t, float, float) { sounded = true; }

// The simulation time, in seconds, of the tick in which the world first makes a sound.
static double firstSoundTime() {
  startWorld({heardPlay, heardPlayClocked});
  for (sounded = false; !sounded;) stepWorld();
  return (simTimeMs - 10) / 1000.0;
}

TEST(Scene, SoundIsSilentUntilTheFirstLetterMeetsTheRampThenBothChannelsPlay) {
  const double contact = 5 + firstSoundTime();  // after the hold begins: 5 s, then the ticks
  std::string raw = "/tmp/ruvo-e2e-audio-" + std::to_string(getpid()) + ".raw";
  std::vector<uint32_t> pixels;
  // The disk driver writes the mixed output as 32-bit float stereo at 44100 Hz in real time,
  // from the moment the device opens, before the window. Where the stream stands when the
  // title shows marks the hold's start in it.
  double held = 0;
  EXPECT_EQ(runAndGrab(
                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw}, &pixels, "with-sound.png",
                {"window"}, [&] { held = (double)soundFramesWritten(raw) / 44100; },
                [&](const std::vector<uint32_t> &) {
                  return soundFramesWritten(raw) > (held + contact + 6) * 44100;
                }),
            0);
  std::string bytes = readFile(raw);
  unlink(raw.c_str());
  std::vector<float> samples(bytes.size() / 4);
  memcpy(samples.data(), bytes.data(), samples.size() * 4);
  ASSERT_GT(samples.size() / 2, (size_t)((held + contact + 6) * 44100)) << "too little audio";

  size_t first = 0;
  while (first < samples.size() && std::fabs(samples[first]) < 1e-4f) ++first;
  double onset = (double)(first / 2) / 44100;
  // The mark is up to a device buffer (46 ms) and a poll late, and the driver's pace drifts
  // from the clock's by about 1%; the hit reaches the output within a few buffers of its
  // tick. Nothing else sounds in the second before the contact: the first letter is falling.
  EXPECT_GT(onset - held, contact - 0.5) << "sound before the first contact";
  EXPECT_LT(onset - held, contact + 1.0) << "no sound right after the first contact";
  Level after = levelBetween(samples, onset, onset + 5);
  EXPECT_GT(after.left, 1e-3);
  EXPECT_GT(after.right, 1e-3);
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, 1.0f);
}
