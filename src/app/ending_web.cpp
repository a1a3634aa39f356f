// ending_web.cpp - in a browser the frame callback keeps the program alive, and a plain exit
// would leave it running; a forced exit runs the destructors (the sound stops), ends the
// callback and tells the page.
#include <emscripten.h>

#include "process.h"

void leaveProcess(int status) {
  emscripten_force_exit(status);
  __builtin_unreachable();
}
