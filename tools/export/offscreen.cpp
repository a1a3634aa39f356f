// offscreen.cpp - the picture's surface: a hidden 960 x 540 window whose back buffer
// drawFrame paints and glReadPixels reads back; nothing ever shows on the screen.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "export.h"
#include "gfx.h"

static std::vector<uint8_t> bottomUp(frameWidth *frameHeight * 3);

void openOffscreen() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) < 0)
    fail(1, "no display to draw on (%s): run it on a desktop or under xvfb-run", SDL_GetError());
  requestFramebuffer();
  SDL_Window *surface =
      SDL_CreateWindow("ruvo-export", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, frameWidth,
                       frameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!surface) fail(1, "cannot make a hidden window to draw in: %s", SDL_GetError());
  if (!SDL_GL_CreateContext(surface)) fail(1, "no OpenGL context: %s", SDL_GetError());
  if (!resolveGl(SDL_GL_GetProcAddress)) fail(1, "the OpenGL driver lacks calls the picture needs");

  // The program's view of its 960 x 540 window: the whole surface, virtual y downwards.
  setupView(frameWidth, frameHeight);
}

void readFrame(uint8_t *rgb) {
  // Straight from the driver: the entry-point table holds only what the picture draws with.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, frameWidth, frameHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL's rows start at the bottom, a video's at the top.
  const size_t row = frameWidth * 3;
  for (int y = 0; y < frameHeight; ++y)
    memcpy(rgb + y * row, bottomUp.data() + (frameHeight - 1 - y) * row, row);
}
