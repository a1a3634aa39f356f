// audio.cpp - the program's mixer, output, reverb and sample banks, and their start-up.
#include <cstdio>

#include "audio.h"
#include "notefiles.h"
#include "output.h"

// Static objects of one file are built in this order and destroyed in reverse: the
// samples stop their voices while the device still runs, the device closes, and the mixer
// goes last.
Mixer audioEngine;
static DeviceOutput output;
static Reverb reverb;
Sample noteBank[noteBankSize];
Sample hitBank[hitBankSize];

// Samples are converted to the rate the device granted; one that cannot be used gets one
// line, and its slot stays silent.
static void loadSample(Sample &sample, const char *path) {
  if (EngineResult result = sample.load(path, audioEngine.rate()))
    fprintf(stderr, "%s: %s\n", path, engineResultText(result));
}

// Without a device (or without asking for one) the mix runs at the rate asked for.
static bool startAudio(bool withDevice) {
  bool opened = withDevice && output.open(audioEngine, 44100, 2048) == EngineOk;
  audioEngine.start(opened ? output.rate() : 44100, 2048, Clip::Roundoff);
  audioEngine.setReverb(reverb);
  audioEngine.setWet(0.25f);
  char path[32];
  for (int n = 1; n <= 18; ++n) {
    snprintf(path, sizeof path, "snd/%d.ogg", n);
    loadSample(noteBank[noteSlotOfFile(n)], path);
  }
  for (int n = 1; n <= 4; ++n) {
    snprintf(path, sizeof path, "snd/d%d.ogg", n);
    loadSample(hitBank[n - 1], path);
  }
  return opened;
}

bool setupAudio() { return startAudio(true); }

void setupAudioOffline() { startAudio(false); }

void play(Sample &sample, float volume, float pan) { audioEngine.play(sample, volume, pan); }

void playClocked(double timeSec, Sample &sample, float volume, float pan) {
  audioEngine.playClocked(timeSec, sample, volume, pan);
}
