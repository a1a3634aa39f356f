// worldtest.cpp - the recording sound outlet, the world reset and the lone update for the
// world's tests.
#include "worldtest.h"

#include "nearby.h"
#include "worldstart.h"

std::vector<SoundCall> soundCalls;

static void recordPlay(int32_t bank, int32_t slot, float volume, float pan) {
  soundCalls.push_back({false, 0.0, bank, slot, volume, pan});
}

static void recordPlayClocked(double timeSec, int32_t bank, int32_t slot, float volume, float pan) {
  soundCalls.push_back({true, timeSec, bank, slot, volume, pan});
}

void resetWorld() {
  soundCalls.clear();
  startWorld({recordPlay, recordPlayClocked});
}

int32_t liveSparks() {
  int32_t n = 0;
  for (const Spark &s : sparks) n += s.life != 0;
  return n;
}

void updateAlone(int32_t slot, float tSec) {
  static BodyFiling filing;
  fileBodies(filing);
  updateBody(slot, tSec, filing);
}
