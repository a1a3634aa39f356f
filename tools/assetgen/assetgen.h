// assetgen.h - the asset generator's pieces: the sound writers and their helpers, the
// images, and the fixed-seed random numbers that keep every build byte for byte the same.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Random numbers from a fixed seed (xorshift32): the same sequence on every run.
struct Rng {
  uint32_t state;
};

inline uint32_t nextRandom(Rng &r) {
  uint32_t x = r.state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return r.state = x;
}

// Uniform in [lo, hi).
inline float randomRange(Rng &r, float lo, float hi) {
  return lo + (hi - lo) * (float)(nextRandom(r) >> 8) * (1.0f / 16777216.0f);
}

// Sound: 44100 Hz mono, samples in -1..1.
constexpr int sampleRate = 44100;

// Encodes mono samples as Ogg Vorbis (quality 0.6) with a fixed stream serial number.
bool writeOgg(const std::string &path, const std::vector<float> &samples);

// Gives a synthesised body its ends: a raised-cosine attack of attackSec, a raised-cosine
// fade to zero over the last fadeSec, silenceSec of exact zeros appended, and the peak
// scaled to peakDb (dBFS).
void finishSound(std::vector<float> &s, double attackSec, double fadeSec, double silenceSec,
                 double peakDb);

// Adds one decaying sine mode: amplitude amp falling by e every decaySec. Its pitch may
// start glide (a fraction) sharp and settle with time constant glideSec, as struck wood does.
void addMode(std::vector<float> &s, double hz, double amp, double decaySec, double glide = 0.0,
             double glideSec = 1.0);

// A short burst of softened noise (a mallet's contact) mixed into s: lowpassed white noise
// under a fast exponential decay of decaySec.
void addContactNoise(std::vector<float> &s, Rng &rng, double amplitude, double decaySec,
                     double lowpassHz);

bool writeNotes(const std::string &sndDir);       // "1.ogg".."18.ogg"
bool writePercussion(const std::string &sndDir);  // "d1.ogg".."d4.ogg"

// Images.
struct Font;
bool writeLayers(const std::string &imgDir);                    // l0, l1, l2
bool writeAtlas(const std::string &imgDir, const Font &font);   // fona.png
bool writeIcons(const std::string &iconDir, const Font &font);  // ruvo-N.png
