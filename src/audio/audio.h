// audio.h - the program's sound: the mixer and its output, the global reverb and the two
// sample banks.
//
//   setupAudio()                      once at start-up; false without a sound device (SDL
//                                     says why), and the program goes on silent
//   setupAudioOffline()               the same set-up without an output device (tools, tests):
//                                     the mix is pulled with audioEngine.mix()
//   play(sample, volume, pan)         starts a sample at once
//   playClocked(t, sample, vol, pan)  starts a sample at time t (s) of the simulation clock
//
// noteBank holds the 18 tuned notes (slot 0 lowest), hitBank the percussion (slots 0-3;
// 4 and 5 stay empty). A sample that failed to load plays as silence.
#pragma once
#include "engine/engine.h"

extern Mixer audioEngine;

constexpr int noteBankSize = 18;
constexpr int hitBankSize = 6;

extern Sample noteBank[noteBankSize];
extern Sample hitBank[hitBankSize];

bool setupAudio();
void setupAudioOffline();
// Both: the mixer started at `rate` with the reverb, and the banks loaded at that rate.
void startAudio(unsigned rate);
void play(Sample &sample, float volume, float pan);
void playClocked(double timeSec, Sample &sample, float volume, float pan);
