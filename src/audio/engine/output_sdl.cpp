// output_sdl.cpp - the device output through SDL2: opens the default output device and mixes
// in its callback.
#include <SDL.h>

#include <algorithm>

#include "output.h"

void DeviceOutput::callback(void *output, uint8_t *stream, int bytes) {
  static_cast<DeviceOutput *>(output)->mixDevice(stream, bytes);
}

// Float devices take the mix as it is; 16-bit ones get it converted in pieces of the
// scratch buffer made at open.
void DeviceOutput::mixDevice(uint8_t *stream, int bytes) {
  if (!deviceS16) {
    // cppcheck-suppress invalidPointerCast ; a float device's stream holds floats
    source->mix((float *)stream, (unsigned)bytes / (2 * sizeof(float)));
    return;
  }
  int16_t *out = (int16_t *)stream;
  unsigned frames = (unsigned)bytes / (2 * sizeof(int16_t));
  unsigned capacity = (unsigned)scratch.size() / 2;
  while (frames > 0) {
    unsigned count = std::min(frames, capacity);
    source->mix(scratch.data(), count);
    for (unsigned i = 0; i < 2 * count; ++i) out[i] = (int16_t)(scratch[i] * 32767.0f);
    out += 2 * count;
    frames -= count;
  }
}

EngineResult DeviceOutput::open(Mixer &mixer, unsigned sampleRate, unsigned bufferFrames) {
  close();
  if (sampleRate == 0 || bufferFrames == 0) return BadArgument;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return NoOutputDevice;
    startedAudio = true;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = (int)sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = (Uint16)std::min(bufferFrames, 32768u);
  want.callback = callback;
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
    close();
    return NoOutputDevice;
  }
  // The device opens paused: everything its callback reads is in place before it runs.
  source = &mixer;
  device = opened;
  grantedRate = (unsigned)have.freq;
  deviceS16 = have.format == AUDIO_S16SYS;
  if (deviceS16) scratch.assign(2 * (size_t)have.samples, 0.0f);
  SDL_PauseAudioDevice(opened, 0);
  return EngineOk;
}

// Closing waits for a callback under way, which may be waiting for the mixer's lock: the
// caller must not hold it.
void DeviceOutput::close() {
  if (device) SDL_CloseAudioDevice(device);
  device = 0;
  grantedRate = 0;
  source = nullptr;
  if (startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  startedAudio = false;
}
