// startup.cpp - the start-up in its fixed order, up to the black frames that follow it.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "audio.h"
#include "gfx.h"
#include "sim.h"

void startUp(int argc) {
  connectWorldSound();
  setupRamps();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
    fprintf(stderr, "Video initialization failed: %s\n", SDL_GetError());
    SDL_Quit();
    exit(0);
  }
  setupAudio();
  setupVideo(argc);
  loadFrameImages();
  SDL_SetWindowTitle(window, windowTitle);
  SDL_ShowCursor(SDL_DISABLE);
}

void presentBlankFrame() {
  gl.clearColor(0, 0, 0, 1);
  gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_Delay(1);
  SDL_GL_SwapWindow(window);
}
