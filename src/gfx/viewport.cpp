// viewport.cpp - the window size a run asks for and the letterboxed 16:9 view inside it,
// set through the entry-point table, whatever implements it.
#include "gfx.h"

VideoMode chooseVideoMode(WindowMode mode, const SDL_Rect *displayBounds) {
  const uint32_t windowed = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (mode == Windowed) return {960, 540, windowed};
  // Without readable, positive bounds there is no size to go full screen at; a window of
  // the virtual screen's size is the one size known to work.
  if (!displayBounds || displayBounds->w <= 0 || displayBounds->h <= 0) return {960, 540, windowed};
  return {displayBounds->w, displayBounds->h, SDL_WINDOW_FULLSCREEN | windowed};
}

ViewportRect letterbox(int32_t width, int32_t height) {
  const float aspect = 1.7777778f;
  const float half = 0.5f;
  float w = (float)width, h = (float)height;
  float r = w / h;
  if (r > aspect) {
    float vw = h * aspect;
    return {(int32_t)((w - vw) * half), 0, (int32_t)vw, height};
  }
  float vh = w / aspect;
  return {0, (int32_t)((h - vh) * half), width, (int32_t)vh};
}

void setupView(int32_t width, int32_t height) {
  ViewportRect view = letterbox(width, height);
  gl.viewport(view.x, view.y, view.width, view.height);
  gl.matrixMode(GL_PROJECTION);
  gl.loadIdentity();
  // The 2D orthographic projection (left, right, bottom, top) with depth from -1 to 1,
  // through the table like every other call.
  gl.ortho(0.0, 960.0, 540.0, 0.0, -1.0, 1.0);
  gl.matrixMode(GL_MODELVIEW);
  gl.loadIdentity();
}
