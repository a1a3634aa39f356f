// display_sdl.cpp - for systems with one video driver: SDL chooses it, and says why it failed.
#include <SDL.h>

#include "app.h"

void chooseVideoDrivers() {}
const char *videoInitFailure() { return SDL_GetError(); }
