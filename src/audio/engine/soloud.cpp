// soloud.cpp - the engine core: start and stop, the voice table, plays, global filters.
#include <cmath>

#include "engine.h"

// M_PI is POSIX, not C++: the same double, spelled out.
static const double pi = 3.14159265358979323846;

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

unsigned Soloud::loadingSampleRate() {
  std::lock_guard<std::mutex> hold(registryLock);
  for (Soloud *engine = firstEngine; engine; engine = engine->nextEngine) {
    if (engine->running) return engine->outputRate;
  }
  return 44100;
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
    outputBufferFrames = bufferSize;
    clockedDelayLimit = bufferSize;
    hasClockReference = false;
  }
  int result = backend == NULLDRIVER ? ENGINE_OK : openSdl(sampleRate, bufferSize);
  std::lock_guard<std::mutex> hold(registryLock);
  running = true;
  return result;
}

void Soloud::deinit() {
  stopAll();
  // The device closes without the engine lock: closing waits for a callback that may be
  // waiting for that lock.
  closeSdl();
  FilterInstance *old[maxFilters];
  {
    std::lock_guard<std::mutex> hold(lock);
    for (unsigned i = 0; i < maxFilters; ++i) {
      old[i] = filters[i];
      filters[i] = nullptr;
    }
  }
  for (FilterInstance *instance : old) delete instance;
  std::lock_guard<std::mutex> hold(registryLock);
  running = false;
}

unsigned Soloud::startVoice(Wav &sound, float volume, float pan, bool paused, unsigned delay) {
  uint32_t serial = nextSerial;
  nextSerial = nextSerial == 0xffffff ? 1 : nextSerial + 1;
  if (sound.frames() == 0) return serial << 8;  // no voice has this serial: ended at once

  // A free voice, else the one started longest ago. Serials wrap after 16 million plays;
  // the age comparison is made modulo that.
  Voice *chosen = nullptr;
  uint32_t oldestAge = 0;
  for (Voice &voice : voices) {
    if (!voice.sound) {
      chosen = &voice;
      break;
    }
    uint32_t age = (serial - voice.serial) & 0xffffff;
    if (age >= oldestAge) {
      oldestAge = age;
      chosen = &voice;
    }
  }
  if (pan < -1) pan = -1;
  if (pan > 1) pan = 1;
  double angle = (pan + 1.0) * pi / 4;
  chosen->sound = &sound;
  chosen->data[0] = sound.channelData(0);
  chosen->data[1] = sound.channelData(1);
  chosen->frames = sound.frames();
  chosen->position = 0;
  chosen->delay = delay;
  chosen->gain[0] = (float)(volume * std::cos(angle));
  chosen->gain[1] = (float)(volume * std::sin(angle));
  chosen->paused = paused;
  chosen->serial = serial;
  return serial << 8 | (unsigned)(chosen - voices);
}

unsigned Soloud::play(Wav &sound, float volume, float pan, bool paused, unsigned bus) {
  if (bus != 0) return 0;
  std::lock_guard<std::mutex> hold(lock);
  return startVoice(sound, volume, pan, paused, 0);
}

unsigned Soloud::playClocked(double timeSec, Wav &sound, float volume, float pan, unsigned bus) {
  if (bus != 0) return 0;
  std::lock_guard<std::mutex> hold(lock);
  unsigned delay = 0;
  if (!hasClockReference) {
    hasClockReference = true;
    clockReference = timeSec;
  } else {
    double frames = std::floor((timeSec - clockReference) * outputRate);
    if (frames >= 0 && frames <= clockedDelayLimit) delay = (unsigned)frames;
  }
  return startVoice(sound, volume, pan, false, delay);
}

Soloud::Voice *Soloud::findVoice(unsigned handle) {
  Voice &voice = voices[handle & 0xff];
  return voice.sound && voice.serial == handle >> 8 ? &voice : nullptr;
}

void Soloud::setPause(unsigned handle, bool paused) {
  std::lock_guard<std::mutex> hold(lock);
  if (Voice *voice = findVoice(handle)) voice->paused = paused;
}

void Soloud::stopSound(const Wav &sound) {
  std::lock_guard<std::mutex> hold(lock);
  for (Voice &voice : voices) {
    if (voice.sound == &sound) voice.sound = nullptr;
  }
}

void Soloud::stopAll() {
  std::lock_guard<std::mutex> hold(lock);
  for (Voice &voice : voices) voice.sound = nullptr;
}

bool Soloud::isValidVoiceHandle(unsigned handle) {
  std::lock_guard<std::mutex> hold(lock);
  return findVoice(handle) != nullptr;
}

unsigned Soloud::getActiveVoiceCount() {
  std::lock_guard<std::mutex> hold(lock);
  unsigned count = 0;
  for (const Voice &voice : voices) count += voice.sound != nullptr;
  return count;
}

int Soloud::setGlobalFilter(unsigned slot, const Filter *filter) {
  if (slot >= maxFilters) return INVALID_PARAMETER;
  // The instance is made and the old one freed outside the lock; the mix only swaps.
  FilterInstance *instance = filter ? filter->createInstance(outputRate) : nullptr;
  {
    std::lock_guard<std::mutex> hold(lock);
    std::swap(filters[slot], instance);
  }
  delete instance;
  return ENGINE_OK;
}

int Soloud::setFilterParameter(unsigned handle, unsigned slot, unsigned param, float value) {
  if (handle != 0 || slot >= maxFilters) return INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(lock);
  if (!filters[slot]) return INVALID_PARAMETER;
  filters[slot]->setParameter(param, value);
  return ENGINE_OK;
}

float Soloud::getFilterParameter(unsigned handle, unsigned slot, unsigned param) {
  if (handle != 0 || slot >= maxFilters) return 0;
  std::lock_guard<std::mutex> hold(lock);
  return filters[slot] ? filters[slot]->getParameter(param) : 0;
}
