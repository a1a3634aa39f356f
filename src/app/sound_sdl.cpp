// sound_sdl.cpp - for systems whose sound library says nothing of its own: nothing to quiet.
#include "app.h"

void quietSoundLibrary() {}
