// main.cpp - the program's entry on the desktop: start-up, five black frames, the five-second
// hold, then the endless loop.
#include <SDL.h>

#include "app.h"

int main(int argc, char **argv) {
  takeStandardDescriptors();
  startUp(argc, argv);
  for (int i = 0; i < 5; ++i) presentBlankFrame();
  holdBlackScreen(5000);
  startTicks = SDL_GetTicks();
  for (;;) {
    pumpEvents();
    runFrame();
  }
}
