// hold.cpp - the black screen held before the first loop pass, and the requests that end the
// program wherever start-up has got to.
#include <SDL.h>

#include "app.h"
#include "gfx.h"

void endIfAsked() {
  if (stopRequested() || windowLost()) {
    SDL_Quit();
    endProgram(0);
  }
}

// A stop signal, a close request or the window's destruction cuts the hold short. Events stay
// queued for the first loop pass, which handles a close request (or an Escape released before
// it) as it always does.
bool holdIsOver(uint32_t start, uint32_t ms) {
  endIfAsked();
  SDL_PumpEvents();
  return SDL_GetTicks() - start >= ms || SDL_HasEvent(SDL_QUIT) || windowLost();
}

// Short waits rather than one long one, so that the hold ends soon after it is cut short.
void holdBlackScreen(uint32_t ms) {
  uint32_t start = SDL_GetTicks();
  while (!holdIsOver(start, ms)) {
    uint32_t held = SDL_GetTicks() - start;
    SDL_Delay(held >= ms ? 0 : ms - held < 10 ? ms - held : 10);
  }
}
