// offscreen.cpp - the picture's surface: a hidden 960 x 540 window whose back buffer
// drawFrame paints and glReadPixels reads back; nothing ever shows on the screen. It is
// drawn through SDL's offscreen driver (Mesa's EGL, no display at all) where that runs, else
// through an X server; both give the same picture from Mesa's rasteriser.
#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export.h"
#include "gfx.h"

// Each drawing process holds two connections to an X server: the export takes at most half
// of the clients the server takes (usually 256), leaving the rest to the desktop's own.
constexpr int usualXClients = 256, xClientsPerJob = 4;

static std::vector<uint8_t> bottomUp(frameWidth *frameHeight * 3);
// Why the last attempt failed: the step, and the driver's and the libraries' words.
static std::string failedStep, failedDetail;

static std::string failure() { return failedStep + " (" + failedDetail + ")"; }

// The surface through one SDL video driver; false (with the failure noted) when it cannot be
// had.
static bool tryDriver(const char *driver) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  const char *step = "no display to draw on";
  SDL_Window *surface = nullptr;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    step = "cannot make a hidden window to draw in";
    requestFramebuffer();
    surface = SDL_CreateWindow("ruvo-export", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               frameWidth, frameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }
  if (surface) step = "no OpenGL context";
  if (surface && SDL_GL_CreateContext(surface)) {
    if (resolveGl(SDL_GL_GetProcAddress)) {
      // The program's view of its 960 x 540 window: the whole surface, virtual y downwards.
      setupView(frameWidth, frameHeight);
      return true;
    }
    step = "the OpenGL driver lacks calls the picture needs";
  }
  failedStep = step;
  failedDetail = std::string(driver) + ": " + SDL_GetError();
  SDL_Quit();
  return false;
}

// The libraries print on standard error while the surface is opened (Xlib the reason an X
// server refused a connection, EGL its warnings); that is caught in a scratch file, so that
// the export's messages stay one line each, and its first line joins the reason of a failure.
static bool openWith(const char *driver) {
  FILE *caught = tmpfile();
  const int saved = caught ? dup(2) : -1;
  if (saved >= 0) dup2(fileno(caught), 2);
  const bool opened = tryDriver(driver);
  if (saved >= 0) {
    dup2(saved, 2);
    close(saved);
  }
  if (!opened) {
    const std::string said = caught ? firstWords(caught) : "";
    if (!said.empty()) failedDetail += "; " + said;
  }
  if (caught) fclose(caught);
  return opened;
}

// The driver a drawing process tries first: SDL_VIDEODRIVER when the user set it.
static const char *firstDriver() {
  const char *chosen = getenv("SDL_VIDEODRIVER");
  return chosen && *chosen ? chosen : "offscreen";
}

// The most drawing processes the X display takes.
static int xJobs() {
  const int clients = xClientLimit();
  return std::clamp((clients ? clients : usualXClients) / xClientsPerJob, 1, maxJobs);
}

int chooseDrawing(int jobs) {
  // Tried in a process of its own: the export process itself never loads the GL driver. It
  // answers with the most jobs that way takes, 0 for all of them off the screen.
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) fail(1, "cannot set up a pipe: %s", strerror(errno));
  pid_t probe = startChild();
  if (probe == 0) {
    close(answer[0]);
    int most = 0;
    if (openWith(firstDriver())) {
      most = strcmp(SDL_GetCurrentVideoDriver(), "x11") ? 0 : xJobs();
    } else {
      std::string why = failure();
      const bool orX = !getenv("SDL_VIDEODRIVER");
      if (orX && openWith("x11")) {
        most = xJobs();
      } else {
        if (orX) why += "; " + failure();
        fail(1,
             "%s: run it where Mesa's EGL is installed (libegl1), or on a desktop or under "
             "xvfb-run",
             why.c_str());
      }
    }
    quit(writeAll(answer[1], &most, sizeof most) ? 0 : 1);
  }
  close(answer[1]);
  int most = -1;
  const bool answered = read(answer[0], &most, sizeof most) == (ssize_t)sizeof most;
  close(answer[0]);
  int status = waitChild(probe);
  if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) quit(1);
  setenv("SDL_VIDEODRIVER", most ? "x11" : firstDriver(), 1);
  return most ? std::min(jobs, most) : jobs;
}

void openOffscreen() {
  const char *driver = getenv("SDL_VIDEODRIVER");
  if (openWith(driver)) return;
  // It worked a moment ago: an X server that takes no more clients.
  if (!strcmp(driver, "x11"))
    fail(1, "the X display refused a drawing process's connection (%s): give fewer --jobs",
         failedDetail.c_str());
  fail(1, "%s", failure().c_str());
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
