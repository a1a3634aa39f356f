// displayerrors_x11.cpp - Xlib's error handlers. Xlib's own ones end the process with status 1
// and a protocol dump on any error; here an error while the window and its context are made
// is kept, to be reported as a failed video mode, one that names the window after that means
// the window was destroyed from outside, and a lost connection is handed to the caller's
// ending.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "gfx.h"

static int (*xlibDefaultHandler)(Display *, XErrorEvent *);
static bool windowMade;
static bool errorKept;
static char keptError[160];
static Window xWindow;
static volatile bool lost;

static int onError(Display *display, XErrorEvent *error) {
  if (!windowMade) {
    if (!errorKept) {
      char text[120];
      XGetErrorText(display, error->error_code, text, sizeof text);
      snprintf(keptError, sizeof keptError, "%s (X request %d.%d)", text, error->request_code,
               error->minor_code);
      errorKept = true;
    }
    return 0;
  }
  if (xWindow && error->resourceid == xWindow) {
    lost = true;
    return 0;
  }
  return xlibDefaultHandler ? xlibDefaultHandler(display, error) : 0;
}

static void (*reportLost)(const char *display);

static int onConnectionLost(Display *display) {
  reportLost(DisplayString(display));
  return 0;  // not reached: reportLost ends the process
}

void watchDisplayErrors(void (*onLost)(const char *display)) {
  xlibDefaultHandler = XSetErrorHandler(onError);
  reportLost = onLost;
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
