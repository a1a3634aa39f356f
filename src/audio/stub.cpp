// Placeholder sound until the audio engine lands: everything is silent.
#include "audio.h"

Wav noteBank[noteBankSize];
Wav hitBank[hitBankSize];

void setupAudio() {}
void setupAudioOffline() {}
void play(Wav &, float, float) {}
void playClocked(double, Wav &, float, float) {}
