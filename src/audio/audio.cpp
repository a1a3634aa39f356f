// audio.cpp - the program's engine, reverb and sample banks, and their start-up.
#include <cstdio>

#include "audio.h"
#include "notefiles.h"

// Static objects of one file are built in this order and destroyed in reverse: the
// samples stop their voices while the engine still runs, and the engine goes last.
Soloud audioEngine;
static FreeverbFilter reverb;
Wav noteBank[noteBankSize];
Wav hitBank[hitBankSize];

// Samples are converted to the rate the device granted; one that cannot be used gets one
// line, and its slot stays silent.
static void loadSample(Wav &sample, const char *path) {
  if (int result = sample.load(path, audioEngine.getBackendSampleRate()))
    fprintf(stderr, "%s: %s\n", path, engineResultText(result));
}

static int startAudio(unsigned backend) {
  int started = audioEngine.init(Soloud::CLIP_ROUNDOFF, backend, 44100, 2048, 2);
  audioEngine.setGlobalFilter(0, &reverb);
  audioEngine.setFilterParameter(0, 0, FreeverbFilter::WET, 0.25f);
  char path[32];
  for (int n = 1; n <= 18; ++n) {
    snprintf(path, sizeof path, "snd/%d.ogg", n);
    loadSample(noteBank[noteSlotOfFile(n)], path);
  }
  for (int n = 1; n <= 4; ++n) {
    snprintf(path, sizeof path, "snd/d%d.ogg", n);
    loadSample(hitBank[n - 1], path);
  }
  return started;
}

bool setupAudio() { return startAudio(Soloud::SDL2) == 0; }

void setupAudioOffline() { startAudio(Soloud::NULLDRIVER); }

void play(Wav &sample, float volume, float pan) { audioEngine.play(sample, volume, pan); }

void playClocked(double timeSec, Wav &sample, float volume, float pan) {
  audioEngine.playClocked(timeSec, sample, volume, pan);
}
