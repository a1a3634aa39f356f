// programrun.cpp - runs the real program and measures what it showed and played.
#include <gtest/gtest.h>

#include "programrun.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "xserver.h"

// Starts a program against a private X server with its sound going to a raw file, lets the
// caller's callback act on it while it runs, then collects picture, exit status and samples into
// one result. The window is shared through two file-level variables, so that a callback can poll
// the picture without being handed the display. The remaining functions are pure measurements on
// the collected pixels, samples and text.
static const std::string buildDir = RUVO_BUILD_DIR;

// The window of the run in progress.
static Display *runDisplay;
static Window runWindow;

// Call it only from inside whileRunning: the display and window it reads are set just before that
// callback, and the display is closed after it.
bool waitForLetters(double seconds) {
  return waitUntil(seconds, [] {
    int width, height;
    return bluePixelsOverUpperRamp(grabWindow(runDisplay, runWindow, &width, &height)) > 200;
  });
}

ProgramRun runProgram(const std::string &program, const std::string &cwd, const std::string &shot,
                      const WhileRunning &whileRunning) {
  ProgramRun run;
  if (startXServer(1280, 720).empty()) {
    ADD_FAILURE() << "no X server";
    return run;
  }
  Display *d = openDisplay();
  std::string raw = "/tmp/ruvo-rel-sound-" + std::to_string(getpid()) + ".raw";
  Program p =
      launchPath(program, cwd, {"window"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw});
  Window w = findWindow(d, p.pid, 20);
  run.windowShown = w != 0;
  if (w) {
    runDisplay = d;
    runWindow = w;
    whileRunning(p, raw);
    int width, height;
    run.pixels = grabWindow(d, w, &width, &height);
    savePng(buildDir + "/reliability-shots/" + shot + ".png", run.pixels, width, height);
    sendKey(d, w, XK_Escape, true);
    sendKey(d, w, XK_Escape, false);
  }
  // Without a window no Escape was sent, so there is no end to wait for.
  run.status = waitExit(p, w ? 10 : 0);
  XCloseDisplay(d);
  std::string bytes = readFile(raw);
  unlink(raw.c_str());
  // Bytes short of a whole float are dropped: 10 bytes give 2 samples.
  run.sound.resize(bytes.size() / sizeof(float));
  memcpy(run.sound.data(), bytes.data(), run.sound.size() * sizeof(float));
  return run;
}

std::string lastLine(std::string text) {
  // Just one newline goes, so "a\n\n" gives an empty line, not "a".
  if (!text.empty() && text.back() == '\n') text.pop_back();
  size_t newline = text.rfind('\n');
  return newline == std::string::npos ? text : text.substr(newline + 1);
}

double dominantColourShare(const std::vector<uint32_t> &pixels) {
  std::map<uint32_t, size_t> counts;
  size_t most = 0;
  for (uint32_t p : pixels) most = std::max(most, ++counts[p]);
  return pixels.empty() ? 0 : (double)most / pixels.size();
}

size_t colourCount(const std::vector<uint32_t> &pixels) {
  return std::set<uint32_t>(pixels.begin(), pixels.end()).size();
}

float peakBetween(const std::vector<float> &sound, size_t from, size_t to) {
  // Two samples make a frame; a range wholly past the end gives 0.
  to = std::min(to, sound.size() / 2);
  float peak = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) peak = std::max(peak, std::fabs(sound[i]));
  return peak;
}

double rmsBetween(const std::vector<float> &sound, size_t from, size_t to) {
  to = std::min(to, sound.size() / 2);
  // Checked after the clamp, since the unsigned to - from below would wrap or be a zero divisor.
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) sum += (double)sound[i] * sound[i];
  // Both channels count: frames 10 to 12 are samples 20 to 23, divided by 4.
  return std::sqrt(sum / (2.0 * (to - from)));
}
