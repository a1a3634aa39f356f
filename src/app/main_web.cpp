// main_web.cpp - the program's entry in a browser. The start-up is the desktop's; the browser's
// frame callback then takes the place of the endless loop, which a page cannot run without
// freezing: it shows the five black frames, holds the black screen for five seconds (cut short
// as the desktop's hold is), and from then on makes each callback one pass of the desktop's loop.
// A page that waits for a moment names it in Module.pictureAt, on its own clock (the one
// SDL_GetTicks reads): the hold then lasts until that moment, however long the start-up took.
#include <SDL.h>
#include <emscripten.h>

#include <cmath>

#include "app.h"

static int blankFramesShown;
static uint32_t holdStart, holdMs;
static bool running;

// Five seconds, or as long as is left until the moment the page named.
static uint32_t holdLength() {
  double at = EM_ASM_DOUBLE({ return Module['pictureAt'] || 0; });
  if (at <= 0) return 5000;
  double left = at - emscripten_get_now();
  return left > 0 ? (uint32_t)std::ceil(left) : 0;
}

static void browserFrame() {
  if (blankFramesShown < 5) {
    presentBlankFrame();
    if (++blankFramesShown == 5) {
      holdStart = SDL_GetTicks();
      holdMs = holdLength();
    }
    return;
  }
  if (!running) {
    if (!holdIsOver(holdStart, holdMs)) return;
    startTicks = SDL_GetTicks();
    running = true;
  }
  pumpEvents();
  runFrame();
}

int main(int argc, char **argv) {
  // The page passes "window", and "--greeting FILE" for a greeting in its address; it hears
  // of each Letter as it drops.
  connectPageLetters();
  startUp(argc, argv);
  // Frames at the display's own rate; main does not return (the page keeps the program).
  emscripten_set_main_loop(browserFrame, 0, 1);
}
