// displayerrors_sdl.cpp - for window systems whose failures SDL reports itself: nothing to
// watch, no error of its own, and a window that only a close request takes away.
#include "gfx.h"

void watchDisplayErrors(void (*)(const char *line)) {}
const char *windowSetupError(SDL_Window *) { return nullptr; }
bool windowLost() { return false; }
