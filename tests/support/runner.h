// runner.h - drives the real program for end-to-end tests: starts it, finds its window on
// the test's private X server, types keys, asks it to close, reads pixels, waits for its end.
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Program {
  pid_t pid = -1;
  std::string out, err;  // files holding its standard output and error
};

// Starts the program from `dir` with `args` (after the program name) and `env` ("NAME=value",
// or "NAME" alone to remove it) on top of this process's environment. The kernel kills it
// when this process dies.
Program launch(const std::string &dir, const std::vector<std::string> &args,
               const std::vector<std::string> &env = {});
// The same for the program at `path`, started in the working directory `cwd`.
Program launchPath(const std::string &path, const std::string &cwd,
                   const std::vector<std::string> &args, const std::vector<std::string> &env = {});

// Waits up to `seconds` for the process to end; returns its exit status, or -1 for a
// timeout (the process is then killed) and -2 for a death by signal.
int waitExit(Program &p, double seconds);
bool stillRunning(const Program &p);
std::string readFile(const std::string &path);
// Frames written so far into the file of SDL's disk audio driver (32-bit float stereo).
size_t soundFramesWritten(const std::string &rawFile);

// The X side. findWindow waits up to `seconds` for a viewable top-level window of the
// process (by _NET_WM_PID); 0 when none appears.
Display *openDisplay();
Window findWindow(Display *d, pid_t pid, double seconds);
std::string titleOf(Display *d, Window w);
void windowSize(Display *d, Window w, int *width, int *height);
void screenSize(Display *d, int *width, int *height);
void sendKey(Display *d, Window w, unsigned long keysym, bool press);
void requestClose(Display *d, Window w);

// Pixels of the window as 0xRRGGBB, row-major; empty when they cannot be read.
std::vector<uint32_t> grabWindow(Display *d, Window w, int *width, int *height);
// True for a picture that is there and black all over: the start-up hold.
bool allBlack(const std::vector<uint32_t> &pixels);
// Writes 0xRRGGBB pixels as an opaque PNG (creating its folder), for looking at afterwards.
void savePng(const std::string &path, const std::vector<uint32_t> &pixels, int width, int height);
// Strongly blue pixels of a 960 x 540 picture over the upper ramp, where the first letter
// discs hop: 0 for a picture of another size.
int bluePixelsOverUpperRamp(const std::vector<uint32_t> &pixels);
// Orange glyph pixels of a 960 x 540 picture with a letter disc's blue close by on the same
// row: the characters the discs carry.
int orangeOnBlue(const std::vector<uint32_t> &pixels);
void sleepSeconds(double s);
// Seconds on a steady clock.
double now();
// Checks `condition` every 20 ms until it holds or `seconds` have passed; whether it held.
bool waitUntil(double seconds, const std::function<bool()> &condition);

// RMS of each channel of interleaved float stereo at 44100 Hz over [from, to) seconds.
struct Level {
  double left, right;
};
Level levelBetween(const std::vector<float> &s, double from, double to);
