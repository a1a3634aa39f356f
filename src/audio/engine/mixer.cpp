// mixer.cpp - the mixer's voice table, its plays, its start and its global reverb.
#include <cmath>

#include "reverb.h"

// M_PI is POSIX, not C++: the same double, spelled out.
static const double pi = 3.14159265358979323846;

// Every mixer that exists, so that a sample going away can stop its voices wherever they
// play. Constant-initialised, so usable by static objects in any order.
static std::mutex registryLock;
static Mixer *firstMixer = nullptr;

Mixer::Mixer() {
  std::lock_guard<std::mutex> hold(registryLock);
  nextMixer = firstMixer;
  firstMixer = this;
}

Mixer::~Mixer() {
  std::lock_guard<std::mutex> hold(registryLock);
  for (Mixer **link = &firstMixer; *link; link = &(*link)->nextMixer) {
    if (*link == this) {
      *link = nextMixer;
      break;
    }
  }
}

void Mixer::stopSoundEverywhere(const Sample &sound) {
  std::lock_guard<std::mutex> hold(registryLock);
  for (Mixer *mixer = firstMixer; mixer; mixer = mixer->nextMixer) mixer->stopSound(sound);
}

EngineResult Mixer::start(unsigned sampleRate, unsigned bufferFrames, Clip outputClip) {
  if (sampleRate == 0 || bufferFrames == 0) return BadArgument;
  // The old reverb is freed outside the lock, as setReverb does.
  std::unique_ptr<RunningReverb> old;
  std::lock_guard<std::mutex> hold(lock);
  for (Voice &voice : voices) voice.sound = nullptr;
  old.swap(reverb);
  clip = outputClip;
  outputRate = sampleRate;
  clockedDelayLimit = bufferFrames;
  hasClockReference = false;
  return EngineOk;
}

void Mixer::startVoice(Sample &sound, float volume, float pan, unsigned delay) {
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
  double angle = (pan + 1.0) * pi / 4;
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

void Mixer::play(Sample &sound, float volume, float pan) {
  std::lock_guard<std::mutex> hold(lock);
  startVoice(sound, volume, pan, 0);
}

void Mixer::playClocked(double timeSec, Sample &sound, float volume, float pan) {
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

void Mixer::stopSound(const Sample &sound) {
  std::lock_guard<std::mutex> hold(lock);
  for (Voice &voice : voices) {
    if (voice.sound == &sound) voice.sound = nullptr;
  }
}

unsigned Mixer::activeVoices() {
  std::lock_guard<std::mutex> hold(lock);
  unsigned count = 0;
  for (const Voice &voice : voices) count += voice.sound != nullptr;
  return count;
}

void Mixer::setReverb(const Reverb &definition) {
  // The reverb is made and the old one freed outside the lock; the mix only swaps.
  std::unique_ptr<RunningReverb> made(new RunningReverb(definition, rate()));
  std::lock_guard<std::mutex> hold(lock);
  made.swap(reverb);
}

void Mixer::setWet(float wet) {
  std::lock_guard<std::mutex> hold(lock);
  if (reverb) reverb->setWet(wet);
}
