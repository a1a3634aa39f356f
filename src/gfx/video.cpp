// video.cpp - the window, its GL context, the entry points and the letterboxed view.
#include "gfx.h"

SDL_Window *window;
int32_t windowWidth, windowHeight;

void requestFramebuffer() {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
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

VideoOutcome setupVideo(WindowMode windowMode, const char **reason) {
  SDL_Rect bounds{};
  bool haveBounds = SDL_GetDisplayBounds(0, &bounds) == 0;
  VideoMode mode = chooseVideoMode(windowMode, haveBounds ? &bounds : nullptr);
  windowWidth = mode.width;
  windowHeight = mode.height;

  requestFramebuffer();
  window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                            windowHeight, mode.flags);
  if (!window || !SDL_GL_CreateContext(window)) {
    *reason = SDL_GetError();
    return WindowFailed;
  }
  SDL_GL_SetSwapInterval(1);
  *reason = windowSetupError(window);
  if (*reason) return WindowFailed;

  if (!resolveEntryPoints()) return GlUnavailable;

  setupView(windowWidth, windowHeight);

  // Give every cached image its texture again (the cache is empty at start-up).
  for (int32_t i = 0; i < textureCount; ++i) {
    gl.bindTexture(GL_TEXTURE_2D, textureCache[i].texture);
    uploadTexture(textureCache[i].fileName, textureCache[i].clamp);
  }
  return VideoReady;
}
