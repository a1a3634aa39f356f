// oggfixture.h - tiny Ogg Vorbis files made at test time, and helpers to mix and measure.
#pragma once
#include <string>
#include <vector>

#include "engine.h"
#include "tempdir.h"

// Mono signals of `frames` frames at `rate`.
std::vector<float> tone(unsigned frames, double hz, unsigned rate, float amplitude);
std::vector<float> noise(unsigned frames, float amplitude, unsigned seed);
// Two mono signals as one interleaved stereo signal.
std::vector<float> interleave(const std::vector<float> &left, const std::vector<float> &right);

// One Ogg Vorbis stream; streams of different serial numbers, one after the other, chain.
std::vector<unsigned char> encodeOgg(const std::vector<float> &interleaved, unsigned channels,
                                     unsigned rate, int serial = 1);
void writeFile(const std::string &path, const std::vector<unsigned char> &bytes);

// Loads an encoded signal into `sample` through the real decoder, at 44100 Hz.
void loadSignal(Sample &sample, const std::vector<float> &interleaved, unsigned channels,
                unsigned rate = 44100);
// Mixes `frames` frames and returns them interleaved.
std::vector<float> mixFrames(Mixer &engine, unsigned frames);
// One channel of an interleaved stereo buffer.
std::vector<float> channel(const std::vector<float> &stereo, unsigned which);
double energy(const std::vector<float> &signal, size_t from, size_t to);
