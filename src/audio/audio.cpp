// audio.cpp - the program's mixer, reverb and sample banks, and their start-up; the output
// to the sound device is audiodevice.cpp's.
#include <cstdio>

#include "audio.h"
#include "notefiles.h"

// Static objects of one file are built in this order and destroyed in reverse: the
// samples stop their voices and the mixer goes last. The device's output is made later
// (audiodevice.cpp), so it closes before either.
Mixer audioEngine;
static Reverb reverb;
Sample noteBank[noteBankSize];
Sample hitBank[hitBankSize];

// Samples are converted to the rate the device granted; one that cannot be used gets one
// line, and its slot stays silent.
static void loadSample(Sample &sample, const char *path) {
  if (EngineResult result = sample.load(path, audioEngine.rate()))
    fprintf(stderr, "%s: %s\n", path, engineResultText(result));
}

void startAudio(unsigned rate) {
  audioEngine.start(rate, 2048, Clip::Roundoff);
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
}

void setupAudioOffline() { startAudio(44100); }

void play(Sample &sample, float volume, float pan) { audioEngine.play(sample, volume, pan); }

void playClocked(double timeSec, Sample &sample, float volume, float pan) {
  audioEngine.playClocked(timeSec, sample, volume, pan);
}
