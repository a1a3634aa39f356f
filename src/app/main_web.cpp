// main_web.cpp - the program's entry in a browser. The start-up is the desktop's; the browser's
// frame callback then takes the place of the endless loop, which a page cannot run without
// freezing: it shows the five black frames, holds the black screen for five seconds (cut short
// as the desktop's hold is), and from then on makes each callback one pass of the desktop's loop.
// A page that waits for a moment names it in Module.pictureAt, on its own clock (the one
// SDL_GetTicks reads): the hold then lasts until that moment, however long the start-up took.
// The greeting's glyph cells are drawn a slice of each callback from the first on, so that
// the page never stops for long; the hold lasts until they are all drawn and loaded.
#include <SDL.h>
#include <emscripten.h>

#include <cmath>

#include "app.h"
#include "glyphcells.h"

static int blankFramesShown;
static uint32_t holdStart, holdMs;
static bool running;

static bool glyphCellsLoaded;

// Glyph cells for up to 25 ms of a callback, then their texture once all are drawn.
static void drawGlyphCellsAWhile() {
  uint32_t began = SDL_GetTicks();
  bool done = false;
  while (!done && SDL_GetTicks() - began < 25) done = drawGlyphCellsOn(4);
  if (!done) return;
  loadGlyphCells();
  glyphCellsLoaded = true;
}

// Five seconds, or as long as is left until the moment the page named.
static uint32_t holdLength() {
  double at = EM_ASM_DOUBLE({ return Module['pictureAt'] || 0; });
  if (at <= 0) return 5000;
  double left = at - emscripten_get_now();
  return left > 0 ? (uint32_t)std::ceil(left) : 0;
}

static void browserFrame() {
  if (!glyphCellsLoaded) drawGlyphCellsAWhile();
  if (blankFramesShown < 5) {
    presentBlankFrame();
    if (++blankFramesShown == 5) {
      holdStart = SDL_GetTicks();
      holdMs = holdLength();
    }
    return;
  }
  if (!running) {
    if (!holdIsOver(holdStart, holdMs) || !glyphCellsLoaded) return;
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
  glyphCellsLater = true;
  startUp(argc, argv);
  startGlyphCells();
  // Frames at the display's own rate; main does not return (the page keeps the program).
  emscripten_set_main_loop(browserFrame, 0, 1);
}
