// glrecorder.h - points the GL entry-point table at recorders or at functions that do nothing.
//
// useGlRecorder() clears `glCalls` and records every call after it: the GL function's name,
// its numeric arguments in order (enums and ints as their values, floats exactly), and for
// glTexImage2D the pixels handed over (width x height RGBA words, empty for null pixels).
// glGenTextures hands out 1, 2, 3, ...; glGetString returns "2.1 recorder".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GlCall {
  std::string name;
  std::vector<double> args;
  std::vector<uint32_t> pixels;
};

extern std::vector<GlCall> glCalls;

void useGlRecorder();
void useGlNoop();

// Calls named `name` among the recorded ones, and how many there are.
std::vector<GlCall> glCallsNamed(const std::string &name);
size_t glCountNamed(const std::string &name);
