// output.h - the default audio output device, pulling a mixer's mix in its callback (one
// sibling per platform: output_sdl.cpp through SDL2's audio interface).
//
//   DeviceOutput output;   output.open(mixer, 44100, 2048) -> EngineOk or NoOutputDevice
//                          mixer.start(output.rate(), 2048, clip)
//
// The device runs from open until the output is destroyed (or opened again), mixing silence
// while no voice plays; destroy the output before its mixer.
#pragma once
#include <cstdint>
#include <vector>

#include "engine.h"

class DeviceOutput {
 public:
  DeviceOutput() = default;
  ~DeviceOutput() { close(); }
  DeviceOutput(const DeviceOutput &) = delete;
  DeviceOutput &operator=(const DeviceOutput &) = delete;

  // Opens the default output device, asking for `sampleRate` and a buffer of `bufferFrames`
  // stereo frames and taking the rate and size it grants, and starts mixing `mixer` into
  // it. The audio subsystem is brought up if it is not running, and taken down again with
  // the device. Without a device the result is NoOutputDevice and nothing runs.
  EngineResult open(Mixer &mixer, unsigned sampleRate, unsigned bufferFrames);
  // The rate the device granted; 0 while none is open.
  unsigned rate() const { return grantedRate; }

 private:
  void close();
  void mixDevice(uint8_t *stream, int bytes);
  static void callback(void *output, uint8_t *stream, int bytes);

  Mixer *source = nullptr;
  uint32_t device = 0;
  unsigned grantedRate = 0;
  bool deviceS16 = false;
  bool startedAudio = false;
  std::vector<float> scratch;
};
