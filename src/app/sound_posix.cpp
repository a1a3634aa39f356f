// sound_posix.cpp - ALSA's library writes each step of a failed device search to standard
// error (eight lines where there is no sound card). SDL opens the library at run time; opened
// here first, the same instance gets a handler that drops them, and the program says in one
// line of its own what SDL found.
#include <dlfcn.h>

#include "app.h"

typedef void (*AlsaErrorHandler)(const char *file, int line, const char *function, int error,
                                 const char *format, ...);

static void dropAlsaMessage(const char *, int, const char *, int, const char *, ...) {}

void quietSoundLibrary() {
  // Kept open for the whole run, as SDL keeps it.
  void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  auto setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(
      reinterpret_cast<void *>(dlsym(alsa, "snd_lib_error_set_handler")));
  if (setHandler) setHandler(dropAlsaMessage);
}
