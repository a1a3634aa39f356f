// displayerrors_x11.cpp - Xlib's error handlers. Xlib's own ones end the process with status 1
// and a protocol dump on any error; here an error while the window and its context are made
// is kept, to be reported as a failed video mode, and one that names the window after that
// means the window was destroyed from outside. Any other error, and a lost connection, is
// handed in one line to the caller's ending.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "gfx.h"

static void (*endWith)(const char *line);
static bool windowMade;
static bool errorKept;
static char keptError[160];
static Window xWindow;
static volatile bool lost;

static void describe(Display *display, const XErrorEvent *error, char *line, size_t size) {
  char text[120];
  XGetErrorText(display, error->error_code, text, sizeof text);
  snprintf(line, size, "%s (X request %d.%d)", text, error->request_code, error->minor_code);
}

static int onError(Display *display, XErrorEvent *error) {
  if (!windowMade) {
    if (!errorKept) describe(display, error, keptError, sizeof keptError);
    errorKept = true;
    return 0;
  }
  if (xWindow && error->resourceid == xWindow) {
    lost = true;
    return 0;
  }
  char line[200] = "X error: ";
  size_t used = strlen(line);
  describe(display, error, line + used, sizeof line - used);
  endWith(line);
  return 0;  // not reached: endWith ends the process
}

static int onConnectionLost(Display *display) {
  char line[200];
  snprintf(line, sizeof line, "Display connection lost: %s", DisplayString(display));
  endWith(line);
  return 0;  // not reached: Xlib's rule is that this handler does not return
}

void watchDisplayErrors(void (*ending)(const char *line)) {
  endWith = ending;
  XSetErrorHandler(onError);
  XSetIOErrorHandler(onConnectionLost);
}

const char *windowSetupError(SDL_Window *made) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (made && SDL_GetWindowWMInfo(made, &info) && info.subsystem == SDL_SYSWM_X11) {
    XSync(info.info.x11.display, False);  // errors of the last requests arrive now
    xWindow = info.info.x11.window;
  }
  // After a failure errors stay kept, so that they cannot end the process while SDL quits.
  windowMade = !errorKept;
  return errorKept ? keptError : nullptr;
}

bool windowLost() { return lost; }
