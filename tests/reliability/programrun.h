// programrun.h - one run of the real program for the reliability tests: windowed on the test's
// private X server, sound through SDL's disk driver, ended by releasing Escape.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runner.h"

struct ProgramRun {
  bool windowShown = false;
  int status = -1;               // exit status after the Escape release (-1: did not end)
  std::vector<uint32_t> pixels;  // 960 x 540, 0xRRGGBB, grabbed just before the Escape
  std::vector<float> sound;      // everything it played: interleaved stereo at 44100 Hz
};

// Starts `program` in `cwd`, waits for its window, runs `whileRunning` (which waits, stops the
// process, samples it ...; it is told the file the sound goes to), grabs the picture (saved as
// build/reliability-shots/<shot>.png), then presses and releases Escape and waits for the end.
using WhileRunning = std::function<void(Program &, const std::string &soundFile)>;
ProgramRun runProgram(const std::string &program, const std::string &cwd, const std::string &shot,
                      const WhileRunning &whileRunning);
// For whileRunning: waits until letter discs hop on the upper ramp of the running program's
// picture (after the hold, the intro and the first letter's fall); whether they did.
bool waitForLetters(double seconds = 60);

// The picture after the intro: the share of its pixels in the most common colour, and the
// number of strongly blue pixels over the upper ramp, where the first letters hop.
double dominantColourShare(const std::vector<uint32_t> &pixels);
size_t colourCount(const std::vector<uint32_t> &pixels);

// The last line of a program's output, without its newline (the video libraries may say
// something of their own before the program's line).
std::string lastLine(std::string text);

// Interleaved stereo, from frame `from` up to `to`: the largest magnitude and the RMS.
float peakBetween(const std::vector<float> &sound, size_t from, size_t to);
double rmsBetween(const std::vector<float> &sound, size_t from, size_t to);
constexpr size_t soundRate = 44100;
