// soundlink.cpp - the world's sound outlet, wired to the two sample banks.
#include "app.h"
#include "audio.h"
#include "sim.h"

// A bank other than NoteSounds means hitBank. The slot must lie within its bank: 0 to 17 for
// notes, 0 to 5 for hits.
static Sample &bankSample(int32_t bank, int32_t slot) {
  return bank == NoteSounds ? noteBank[slot] : hitBank[slot];
}

static void playFromWorld(int32_t bank, int32_t slot, float volume, float pan) {
  play(bankSample(bank, slot), volume, pan);
}

static void playClockedFromWorld(double timeSec, int32_t bank, int32_t slot, float volume,
                                 float pan) {
  playClocked(timeSec, bankSample(bank, slot), volume, pan);
}

// Order matters: the immediate player first, the clocked one second.
void connectWorldSound() { soundOutlet = {playFromWorld, playClockedFromWorld}; }
