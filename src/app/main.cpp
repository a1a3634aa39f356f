// main.cpp - the program's entry: start-up in its fixed order, then the endless loop.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "audio.h"
#include "gfx.h"
#include "sim.h"

int main(int argc, char **argv) {
  argc = readOptions(argc, argv);
  connectWorldSound();
  setupRamps();
  // Only drivers that show a picture: without a display SDL would otherwise fall back to
  // its offscreen driver and run unseen. SDL skips the names it was built without, so the
  // one list serves every system. SDL_VIDEODRIVER in the environment still wins.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland,kmsdrm,windows,emscripten",
                          SDL_HINT_DEFAULT);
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
  for (int i = 0; i < 5; ++i) {
    gl.clearColor(0, 0, 0, 1);
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_Delay(1);
    SDL_GL_SwapWindow(window);
  }
  SDL_Delay(5000);
  startTicks = SDL_GetTicks();
  for (;;) {
    pumpEvents();
    runFrame();
  }
}
