// oggfixture.cpp - Ogg Vorbis fixtures through the project's encoder, and mix helpers.
#include "oggfixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "oggenc.h"

// Makes float test signals, encodes them as Ogg Vorbis and loads them into the engine, then picks
// apart what the mixer gives back. The mono signals from tone and noise can be joined by
// interleave, and loadSignal takes the result through encodeOgg into a Sample. A failed encode,
// open or decode throws std::runtime_error, so a test stops at its broken fixture.
std::vector<float> tone(unsigned frames, double hz, unsigned rate, float amplitude) {
  std::vector<float> out(frames);
  for (unsigned i = 0; i < frames; ++i)
    out[i] = amplitude * (float)std::sin(2 * M_PI * hz * i / rate);
  return out;
}

std::vector<float> noise(unsigned frames, float amplitude, unsigned seed) {
  std::vector<float> out(frames);
  for (unsigned i = 0; i < frames; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so one seed gives the same noise on every run.
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits, 0 to 16777215, over 2^23 give 0 to just under 2; less 1, the sample lies
    // from -amplitude to just below +amplitude.
    out[i] = amplitude * ((float)(seed >> 8) / 8388608.0f - 1.0f);
  }
  return out;
}

std::vector<float> interleave(const std::vector<float> &left, const std::vector<float> &right) {
  // The left signal sets the length, so the right one must be at least as long.
  std::vector<float> out(2 * left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
  return out;
}

std::vector<unsigned char> encodeOgg(const std::vector<float> &interleaved, unsigned channels,
                                     unsigned rate, int serial) {
  std::vector<unsigned char> out =
      encodeVorbis(interleaved.data(), interleaved.size() / channels, channels, rate, serial);
  if (out.empty()) throw std::runtime_error("vorbis encoder set-up failed");
  return out;
}

void writeFile(const std::string &path, const std::vector<unsigned char> &bytes) {
  FILE *file = fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

void loadSignal(Sample &sample, const std::vector<float> &interleaved, unsigned channels,
                unsigned rate) {
  std::vector<unsigned char> bytes = encodeOgg(interleaved, channels, rate);
  if (sample.loadBytes(bytes.data(), bytes.size(), 44100) != EngineOk)
    throw std::runtime_error("fixture did not decode");
}

std::vector<float> mixFrames(Mixer &engine, unsigned frames) {
  std::vector<float> out(2 * (size_t)frames);
  engine.mix(out.data(), frames);
  return out;
}

std::vector<float> channel(const std::vector<float> &stereo, unsigned which) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + which];
  return out;
}

double energy(const std::vector<float> &signal, size_t from, size_t to) {
  double sum = 0;
  // An end past the signal is cut to its size, and an empty range sums to 0.
  for (size_t i = from; i < to && i < signal.size(); ++i) sum += (double)signal[i] * signal[i];
  return sum;
}
