// audiodevice.cpp - the program's sound on the default output device.
#include "audio.h"
#include "output.h"

// Without a device the mix runs at the rate asked for, silent.
bool setupAudio() {
  // Made at the first call, after the mixer and the banks, so destroyed before them: the
  // device closes before the samples stop their voices and the mixer goes.
  static DeviceOutput output;
  const bool opened = output.open(audioEngine, 44100, 2048) == EngineOk;
  startAudio(opened ? output.rate() : 44100);
  return opened;
}
