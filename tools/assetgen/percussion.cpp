// percussion.cpp - the contact sounds: "d1", a soft wooden knock for two letters meeting,
// and "d2".."d4", three short bright ticks for a letter touching a ramp. They sound often,
// so they stay short, rounded and free of hiss.
#include "assetgen.h"

static bool writeKnock(const std::string &path) {
  Rng rng = {0x2545f491u};
  std::vector<float> s((size_t)(0.18 * sampleRate), 0.0f);
  addMode(s, 380.0, 1.0, 0.035, 0.08, 0.010);
  addMode(s, 1050.0, 0.35, 0.016, 0.05, 0.008);
  addMode(s, 2310.0, 0.10, 0.007);
  addContactNoise(s, rng, 0.25, 0.003, 2500.0);
  finishSound(s, 0.001, 0.06, 0.04, -3.0);
  return writeOgg(path, s);
}

// A tick: a high bar struck lightly, pitched on the notes' scale (A6, C7, D7).
static bool writeTick(const std::string &path, double hz, uint32_t seed) {
  Rng rng = {seed};
  std::vector<float> s((size_t)(0.10 * sampleRate), 0.0f);
  addMode(s, hz, 1.0, 0.024);
  addMode(s, hz * 2.71, 0.15, 0.008);
  addContactNoise(s, rng, 0.10, 0.0015, 6000.0);
  finishSound(s, 0.001, 0.04, 0.03, -3.0);
  return writeOgg(path, s);
}

bool writePercussion(const std::string &sndDir) {
  return writeKnock(sndDir + "/d1.ogg") && writeTick(sndDir + "/d2.ogg", 1760.000, 0x6a09e667u) &&
         writeTick(sndDir + "/d3.ogg", 2093.005, 0xbb67ae85u) &&
         writeTick(sndDir + "/d4.ogg", 2349.318, 0x3c6ef372u);
}
