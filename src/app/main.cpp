// main.cpp - the program's entry on the desktop: start-up, five black frames, the five-second
// hold, then the endless loop.
#include <SDL.h>

#include "app.h"

int main(int argc, char **argv) {
  argc = readOptions(argc, argv);
#ifndef _WIN32
  // Only drivers that show a picture: without a display SDL would otherwise fall back to
  // its offscreen driver and run unseen. SDL_VIDEODRIVER in the environment still wins.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland,kmsdrm", SDL_HINT_DEFAULT);
#endif
  startUp(argc);
  for (int i = 0; i < 5; ++i) presentBlankFrame();
  SDL_Delay(5000);
  startTicks = SDL_GetTicks();
  for (;;) {
    pumpEvents();
    runFrame();
  }
}
