// soloud.cpp - the engine core: start and stop, the voice table, plays, the global reverb.
#include <cmath>

#include "reverb.h"

// Every engine that exists, so that a sample going away can stop its voices wherever they
// play. Constant-initialised, so usable by static objects in any order.
static std::mutex registryLock;
static Soloud *firstEngine = nullptr;

Soloud::Soloud() {
  std::lock_guard<std::mutex> hold(registryLock);
  nextEngine = firstEngine;
  firstEngine = this;
}

Soloud::~Soloud() {
  deinit();
  std::lock_guard<std::mutex> hold(registryLock);
  for (Soloud **link = &firstEngine; *link; link = &(*link)->nextEngine) {
    if (*link == this) {
      *link = nextEngine;
      break;
    }
  }
}

void Soloud::stopSoundEverywhere(const Wav &sound) {
  std::lock_guard<std::mutex> hold(registryLock);
  for (Soloud *engine = firstEngine; engine; engine = engine->nextEngine) engine->stopSound(sound);
}

int Soloud::init(unsigned initFlags, unsigned backend, unsigned sampleRate, unsigned bufferSize,
                 unsigned channels) {
  if (channels != 2 || sampleRate == 0 || bufferSize == 0 || backend > NULLDRIVER)
    return INVALID_PARAMETER;
  deinit();
  {
    std::lock_guard<std::mutex> hold(lock);
    flags = initFlags;
    outputRate = sampleRate;
    clockedDelayLimit = bufferSize;
    hasClockReference = false;
  }
  return backend == NULLDRIVER ? ENGINE_OK : openSdl(sampleRate, bufferSize);
}

void Soloud::deinit() {
  // The device closes without the engine lock: closing waits for a callback that may be
  // waiting for that lock.
  closeSdl();
  std::unique_ptr<Reverb> old;
  {
    std::lock_guard<std::mutex> hold(lock);
    for (Voice &voice : voices) voice.sound = nullptr;
    old.swap(reverb);
  }
}

void Soloud::startVoice(Wav &sound, float volume, float pan, unsigned delay) {
  uint32_t serial = nextSerial++;
  if (sound.frames() == 0) return;

  // A free voice, else the one started longest ago (ages are counted modulo 2^32).
  Voice *chosen = nullptr;
  uint32_t oldestAge = 0;
  for (Voice &voice : voices) {
    if (!voice.sound) {
      chosen = &voice;
      break;
    }
    uint32_t age = serial - voice.serial;
    if (age >= oldestAge) {
      oldestAge = age;
      chosen = &voice;
    }
  }
  if (pan < -1) pan = -1;
  if (pan > 1) pan = 1;
  double angle = (pan + 1.0) * M_PI / 4;
  chosen->sound = &sound;
  chosen->data[0] = sound.channelData(0);
  chosen->data[1] = sound.channelData(1);
  chosen->frames = sound.frames();
  chosen->position = 0;
  chosen->delay = delay;
  chosen->gain[0] = (float)(volume * std::cos(angle));
  chosen->gain[1] = (float)(volume * std::sin(angle));
  chosen->serial = serial;
}

void Soloud::play(Wav &sound, float volume, float pan) {
  std::lock_guard<std::mutex> hold(lock);
  startVoice(sound, volume, pan, 0);
}

void Soloud::playClocked(double timeSec, Wav &sound, float volume, float pan) {
  std::lock_guard<std::mutex> hold(lock);
  unsigned delay = 0;
  if (!hasClockReference) {
    hasClockReference = true;
    clockReference = timeSec;
  } else {
    double frames = std::floor((timeSec - clockReference) * outputRate);
    if (frames >= 0 && frames <= clockedDelayLimit) delay = (unsigned)frames;
  }
  startVoice(sound, volume, pan, delay);
}

void Soloud::stopSound(const Wav &sound) {
  std::lock_guard<std::mutex> hold(lock);
  for (Voice &voice : voices) {
    if (voice.sound == &sound) voice.sound = nullptr;
  }
}

unsigned Soloud::getActiveVoiceCount() {
  std::lock_guard<std::mutex> hold(lock);
  unsigned count = 0;
  for (const Voice &voice : voices) count += voice.sound != nullptr;
  return count;
}

int Soloud::setGlobalFilter(unsigned slot, const FreeverbFilter *filter) {
  if (slot != 0) return INVALID_PARAMETER;
  // The reverb is made and the old one freed outside the lock; the mix only swaps.
  std::unique_ptr<Reverb> made(filter ? new Reverb(*filter, outputRate) : nullptr);
  {
    std::lock_guard<std::mutex> hold(lock);
    made.swap(reverb);
  }
  return ENGINE_OK;
}

int Soloud::setFilterParameter(unsigned handle, unsigned slot, unsigned param, float value) {
  if (handle != 0 || slot != 0 || param != FreeverbFilter::WET) return INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(lock);
  if (!reverb) return INVALID_PARAMETER;
  reverb->setWet(value);
  return ENGINE_OK;
}
