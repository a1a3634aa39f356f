// video.cpp - the window, its GL context and the entry points.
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

VideoOutcome setupVideo(WindowMode windowMode, const char **reason) {
  SDL_Rect bounds{};
  bool haveBounds = SDL_GetDisplayBounds(0, &bounds) == 0;
  // A failed bounds query passes null, which gives the 960 by 540 window even when full screen was
  // asked for.
  VideoMode mode = chooseVideoMode(windowMode, haveBounds ? &bounds : nullptr);
  windowWidth = mode.width;
  windowHeight = mode.height;

  // SDL reads these attributes when it creates the window and context, so they must be set first.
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

  // Everything below calls through the gl table, so it has to be filled first; *reason is null on
  // this return.
  if (!resolveEntryPoints()) return GlUnavailable;

  setupView(windowWidth, windowHeight);

  // Give every cached image its texture again (the cache is empty at start-up).
  for (int32_t i = 0; i < textureCount; ++i) {
    // Binding the old name in the new context creates it again, so ids already held, such as
    // layerTex and fontTex, stay valid.
    gl.bindTexture(GL_TEXTURE_2D, textureCache[i].texture);
    uploadTexture(textureCache[i].fileName, textureCache[i].clamp);
  }
  return VideoReady;
}
