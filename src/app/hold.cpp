// hold.cpp - the black screen held before the first loop pass, and the requests that end the
// program wherever start-up has got to.
#include <SDL.h>

#include <cstdlib>

#include "app.h"
#include "gfx.h"

void endIfAsked() {
  if (stopRequested() || windowLost()) {
    SDL_Quit();
    exit(0);
  }
}

// Short waits rather than one long one, so that a stop signal, a close request or the window's
// destruction cuts the hold short. Events stay queued for the first loop pass, which handles a
// close request (or an Escape released before it) as it always does.
void holdBlackScreen(uint32_t ms) {
  uint32_t start = SDL_GetTicks();
  for (;;) {
    endIfAsked();
    SDL_PumpEvents();
    uint32_t held = SDL_GetTicks() - start;
    if (held >= ms || SDL_HasEvent(SDL_QUIT) || windowLost()) return;
    SDL_Delay(ms - held < 10 ? ms - held : 10);
  }
}
