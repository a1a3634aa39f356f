// loop.cpp - event handling and the frame pass of the endless main loop.
#include <SDL.h>

#include "app.h"
#include "gfx.h"
#include "sim.h"

// Both entries set this once the hold is over, so elapsedMs leaves out the start-up and the black
// screen.
uint32_t startTicks;
int32_t elapsedMs;

void pumpEvents() {
  endIfAsked();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      SDL_Quit();
      endProgram(0);
    }
    if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) endProgram(0);
  }
}

void runFrame() {
  // The unsigned difference stays right when SDL's 32-bit tick count wraps past zero.
  elapsedMs = (int32_t)(SDL_GetTicks() - startTicks);
  FramePlan plan = planFrame(elapsedMs, simTimeMs);
  if (!plan.draw) {
    simTimeMs = plan.simTimeMs;
    SDL_Delay(1);
    return;
  }
  for (int32_t i = 0; i < plan.ticks; ++i) stepWorld();
  drawFrame(elapsedMs);
  SDL_Delay(1);
  SDL_GL_SwapWindow(window);
}
