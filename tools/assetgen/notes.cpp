// notes.cpp - the 18 tuned notes: a marimba-like bar, a few inharmonic partials that die
// away faster the higher they lie, over a soft mallet contact.
#include "assetgen.h"
#include "notepitch.h"

static bool writeNote(const std::string &path, int slot) {
  double hz = noteHz[slot];
  double p = slot / (double)(noteCount - 1);  // 0 lowest, 1 highest
  double body = 2.9 - 1.0 * p;                // low bars ring longer
  double ring = 0.85 - 0.4 * p;               // decay of the fundamental
  Rng rng = {0x9e3779b9u + (uint32_t)slot};

  std::vector<float> s((size_t)(body * sampleRate), 0.0f);
  addMode(s, hz, 1.0, ring);
  addMode(s, hz * 3.93, 0.30 * (1.0 - 0.5 * p), ring / 4.5);
  addMode(s, hz * 9.2, 0.10 * (1.0 - 0.6 * p), ring / 12.0);
  addContactNoise(s, rng, 0.05, 0.004, 3000.0);
  finishSound(s, 0.003, 0.4, 0.12, -3.0);
  return writeOgg(path, s);
}

bool writeNotes(const std::string &sndDir) {
  for (int n = 1; n <= noteCount; n++)
    if (!writeNote(sndDir + "/" + std::to_string(n) + ".ogg", noteSlotOfFile(n))) return false;
  return true;
}
