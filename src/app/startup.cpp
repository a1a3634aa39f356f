// startup.cpp - the start-up in its fixed order, up to the black frames that follow it.
#include <SDL.h>

#include <cstdio>

#include "app.h"
#include "audio.h"
#include "gfx.h"
#include "sim.h"

void startUp(int argc, char **argv) {
  watchStopSignals();
  watchDisplayErrors();
  argc = readOptions(argc, argv);
  connectWorldSound();
  setupRamps();
  // Only drivers that show a picture: without a display SDL would otherwise fall back to
  // its offscreen driver and run unseen.
  chooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
    fprintf(stderr, "Video initialization failed: %s\n", videoInitFailure());
    SDL_Quit();
    endProgram(0);
  }
  endIfAsked();
  setupAudio();
  endIfAsked();
  setupVideo(argc);
  endIfAsked();
  betweenUploadSteps = endIfAsked;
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
