// sdlout.cpp - the SDL2 back end: opens the default output device and mixes in its callback.
#include <SDL.h>

#include <algorithm>

#include "engine.h"

void Soloud::sdlCallback(void *engine, uint8_t *stream, int bytes) {
  static_cast<Soloud *>(engine)->mixDevice(stream, bytes);
}

// Float devices take the mix as it is; 16-bit ones get it converted in pieces of the
// scratch buffer made at open.
void Soloud::mixDevice(uint8_t *stream, int bytes) {
  if (!deviceS16) {
    // cppcheck-suppress invalidPointerCast ; a float device's stream holds floats
    mix((float *)stream, (unsigned)bytes / (2 * sizeof(float)));
    return;
  }
  int16_t *out = (int16_t *)stream;
  unsigned frames = (unsigned)bytes / (2 * sizeof(int16_t));
  unsigned capacity = (unsigned)deviceScratch.size() / 2;
  while (frames > 0) {
    unsigned count = std::min(frames, capacity);
    mix(deviceScratch.data(), count);
    for (unsigned i = 0; i < 2 * count; ++i) out[i] = (int16_t)(deviceScratch[i] * 32767.0f);
    out += 2 * count;
    frames -= count;
  }
}

int Soloud::openSdl(unsigned sampleRate, unsigned bufferSize) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return BACKEND_FAILED;
    startedSdlAudio = true;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = (int)sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = (Uint16)std::min(bufferSize, 32768u);
  want.callback = sdlCallback;
  want.userdata = this;
  // Rate, buffer size and a 16-bit format are taken as granted; any other format SDL
  // converts from float for us.
  SDL_AudioSpec have;
  const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
  SDL_AudioDeviceID opened =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes | SDL_AUDIO_ALLOW_FORMAT_CHANGE);
  if (opened && have.format != AUDIO_F32SYS && have.format != AUDIO_S16SYS) {
    SDL_CloseAudioDevice(opened);
    opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
  }
  if (!opened) {
    closeSdl();
    return BACKEND_FAILED;
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    device = opened;
    deviceS16 = have.format == AUDIO_S16SYS;
    outputRate = (unsigned)have.freq;
  }
  if (deviceS16) deviceScratch.assign(2 * (size_t)have.samples, 0.0f);
  SDL_PauseAudioDevice(opened, 0);
  return ENGINE_OK;
}

void Soloud::closeSdl() {
  if (device) SDL_CloseAudioDevice(device);
  device = 0;
  if (startedSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  startedSdlAudio = false;
}
