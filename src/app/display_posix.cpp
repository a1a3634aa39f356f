// display_posix.cpp - which of SDL's video drivers may be tried: only those with a display to
// show on, so that none of them complains about a display that is not there (Wayland's
// library does when it is tried without WAYLAND_DISPLAY and XDG_RUNTIME_DIR). The console
// (kmsdrm) is the last resort. SDL_VIDEODRIVER in the environment still wins.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app.h"

static bool named(const char *variable) {
  const char *value = getenv(variable);
  return value && value[0];
}

void chooseVideoDrivers() {
  std::string drivers;
  if (named("DISPLAY")) drivers += "x11,";
  if (named("WAYLAND_DISPLAY")) drivers += "wayland,";
  drivers += "kmsdrm";
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}

const char *videoInitFailure() {
  static char text[256];
  if (named("DISPLAY") || named("WAYLAND_DISPLAY")) return SDL_GetError();
  snprintf(text, sizeof text, "no display (DISPLAY and WAYLAND_DISPLAY are not set): %s",
           SDL_GetError());
  return text;
}
