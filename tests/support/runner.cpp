// runner.cpp - process and X helpers for the end-to-end tests.
#include "runner.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "xserver.h"

// Starts programs as child processes, follows them through exit status, output files and X
// windows, and judges the pixels and sound they leave. A Program from launchPath stays valid until
// waitExit reaps it. The waits for a process or a window poll through waitUntil. The X helpers
// take the Display from openDisplay, which also installs the error handler that lets requests
// about vanished windows fail quietly.
void sleepSeconds(double s) {
  struct timespec ts = {(time_t)s, (long)((s - (time_t)s) * 1e9)};
  nanosleep(&ts, nullptr);
}

double now() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

bool waitUntil(double seconds, const std::function<bool()> &condition) {
  double end = now() + seconds;
  for (;;) {
    // The condition is tested before the deadline, so a limit of 0 still checks once: waitExit(p,
    // 0) collects a process that has already ended.
    if (condition()) return true;
    if (now() >= end) return false;
    sleepSeconds(0.02);
  }
}

Program launch(const std::string &dir, const std::vector<std::string> &args,
               const std::vector<std::string> &env) {
  return launchPath(dir + "/ruvo", dir, args, env);
}

// The output files of every program this process started, removed when it exits.
static std::vector<std::string> outputFiles;
static void removeOutputFiles() {
  for (const std::string &f : outputFiles) unlink(f.c_str());
}

Program launchPath(const std::string &path, const std::string &cwd,
                   const std::vector<std::string> &args, const std::vector<std::string> &env) {
  // Together with the process id this keeps the names apart: process 1234 uses
  // /tmp/ruvo-e2e-1234-0, then /tmp/ruvo-e2e-1234-1.
  static int serial;
  Program p;
  char base[64];
  snprintf(base, sizeof base, "/tmp/ruvo-e2e-%d-%d", (int)getpid(), serial++);
  p.out = std::string(base) + ".out";
  p.err = std::string(base) + ".err";
  // The list is empty only at the first launch, so the handler is registered once.
  if (outputFiles.empty()) atexit(removeOutputFiles);
  outputFiles.push_back(p.out);
  outputFiles.push_back(p.err);
  // Taken before the fork, so that the child can tell whether its parent has died in the meantime.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    dieWithParent(parent);
    // _exit skips the atexit handlers inherited from the parent, which would remove the output
    // files of its other programs.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    for (const std::string &e : env) {
      // The split is at the first equals sign: "A=b=c" sets A to "b=c", "A=" sets it empty, and
      // "A" alone removes it.
      size_t eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    // These paths are absolute, so the chdir above does not move them.
    int out = open(p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char *> argv;
    argv.push_back((char *)path.c_str());
    for (const std::string &a : args) argv.push_back((char *)a.c_str());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only when execv fails; waitExit then reports 127, the status shells give for a
    // command not found.
    _exit(127);
  }
  p.pid = pid;
  return p;
}

int waitExit(Program &p, double seconds) {
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child runs, and its pid, with the status filled in,
  // once it has ended.
  bool ended = waitUntil(seconds, [&] { return waitpid(p.pid, &status, WNOHANG) == p.pid; });
  if (!ended) {
    kill(p.pid, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait is for the kill to take effect, and it
    // leaves no zombie.
    waitpid(p.pid, &status, 0);
  }
  // The kernel may reuse a reaped pid, so it is forgotten here; stillRunning then answers false.
  p.pid = -1;
  return !ended ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// If the child has ended, this call reaps it and drops its status, so waitExit must come first
// where the status matters.
bool stillRunning(const Program &p) { return p.pid > 0 && waitpid(p.pid, nullptr, WNOHANG) == 0; }

size_t soundFramesWritten(const std::string &rawFile) {
  struct stat s;
  // A frame is two 4-byte floats: 352800 bytes are 44100 frames. A frame written in part is not
  // counted, and a missing file counts as 0.
  return stat(rawFile.c_str(), &s) == 0 ? (size_t)s.st_size / (2 * sizeof(float)) : 0;
}

std::string readFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The program makes and destroys windows of its own while it starts (SDL's GL probe), so a
// window listed a moment ago may be gone by the time it is asked about: such an error only
// makes that request fail, instead of ending the test through Xlib's default handler.
static int ignoreXError(Display *, XErrorEvent *) { return 0; }

Display *openDisplay() {
  XSetErrorHandler(ignoreXError);
  return XOpenDisplay(nullptr);
}

static bool windowPid(Display *d, Window w, pid_t *pid) {
  // With True the atom is only looked up: None means that no client has named the property yet, so
  // no window can carry it.
  Atom prop = XInternAtom(d, "_NET_WM_PID", True);
  if (prop == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  bool ok = XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1;
  // Xlib hands over 32-bit properties as an array of longs, which take 8 bytes each on 64-bit
  // Linux, hence the cast.
  if (ok) *pid = (pid_t) * (unsigned long *)data;
  if (data) XFree(data);
  return ok;
}

Window findWindow(Display *d, pid_t pid, double seconds) {
  Window found = 0;
  waitUntil(seconds, [&] {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // The tree is asked for anew on each poll, since windows come and go during start-up. Only
    // direct children of the root are looked at.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        pid_t owner;
        XWindowAttributes a;
        if (windowPid(d, children[i], &owner) && owner == pid &&
            XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
          found = children[i];
      }
      if (children) XFree(children);
    }
    return found != 0;
  });
  return found;
}

std::string titleOf(Display *d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  std::string title;
  // The length counts 32-bit units, so up to 4096 bytes of title are read. A window without the
  // property gives an empty title.
  if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data)
    title.assign((char *)data, count);
  if (data) XFree(data);
  return title;
}

void windowSize(Display *d, Window w, int *width, int *height) {
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  *width = a.width;
  *height = a.height;
}

void screenSize(Display *d, int *width, int *height) {
  *width = DisplayWidth(d, DefaultScreen(d));
  *height = DisplayHeight(d, DefaultScreen(d));
}

void sendKey(Display *d, Window w, unsigned long keysym, bool press) {
  // No window manager runs on the test server: point at the window and give it the focus.
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  XWarpPointer(d, None, w, 0, 0, 0, 0, a.width / 2, a.height / 2);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  // XTest events take the path of a real keyboard's and go to the focused window, so the focus has
  // to be set first.
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), press ? True : False, CurrentTime);
  // Waits until the server has handled the requests, so a check that follows does not run ahead of
  // the key.
  XSync(d, False);
}

void requestClose(Display *d, Window w) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window.
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
}

std::vector<uint32_t> grabWindow(Display *d, Window w, int *width, int *height) {
  windowSize(d, w, width, height);
  std::vector<uint32_t> pixels;
  // XGetImage fails for a window that is not viewable or reaches off the screen; the caller then
  // gets an empty vector.
  XImage *img = XGetImage(d, w, 0, 0, *width, *height, AllPlanes, ZPixmap);
  if (!img) return pixels;
  pixels.resize((size_t)*width * *height);
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x)
      pixels[(size_t)y * *width + x] = (uint32_t)XGetPixel(img, x, y) & 0xffffff;
  XDestroyImage(img);
  return pixels;
}

void savePng(const std::string &path, const std::vector<uint32_t> &pixels, int width, int height) {
  if (pixels.empty()) return;
  // Makes the last folder only, so its parent must exist. If the folder is already there, mkdir
  // fails harmlessly.
  mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
  std::vector<unsigned char> rgb((size_t)width * height * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = pixels[i] >> 16 & 255;
    rgb[3 * i + 1] = pixels[i] >> 8 & 255;
    rgb[3 * i + 2] = pixels[i] & 255;
  }
  stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
}

int bluePixelsOverUpperRamp(const std::vector<uint32_t> &pixels) {
  // The loops below use fixed coordinates and a row length of 960, so the size must be checked
  // before any pixel is read.
  if (pixels.size() != 960u * 540u) return 0;
  int blue = 0;
  for (int y = 60; y < 260; ++y)
    for (int x = 400; x < 960; ++x) {
      uint32_t p = pixels[(size_t)y * 960 + x];
      int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      // Adds 1 when all three tests hold: (40, 90, 200) counts, while the pale (150, 190, 200)
      // fails because 200 is not above 150 + 60.
      blue += b > 150 && b > r + 60 && b > g + 20;
    }
  return blue;
}

int orangeOnBlue(const std::vector<uint32_t> &pixels) {
  if (pixels.size() != 960u * 540u) return 0;
  auto blue = [&](int x, int y) {
    uint32_t p = pixels[(size_t)y * 960 + x];
    int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    return b > 150 && b > r + 60 && b > g + 20;
  };
  int orange = 0;
  // Columns 20 to 939 keep both neighbours, 20 pixels to either side, within the row: 0 at the
  // least and 959 at the most.
  for (int y = 0; y < 540; ++y)
    for (int x = 20; x < 940; ++x) {
      uint32_t p = pixels[(size_t)y * 960 + x];
      int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      if (r > 200 && g > 90 && g < 170 && b < 80 && (blue(x - 20, y) || blue(x + 20, y))) ++orange;
    }
  return orange;
}

bool allBlack(const std::vector<uint32_t> &pixels) {
  for (uint32_t p : pixels)
    if (p != 0) return false;
  // An empty vector means the grab failed, which must not pass for a black picture.
  return !pixels.empty();
}

Level levelBetween(const std::vector<float> &s, double from, double to) {
  // Seconds become frame numbers: 1.0 to 2.0 covers frames 44100 up to, not including, 88200. The
  // end is cut to the frames there are.
  size_t a = (size_t)(from * 44100), b = std::min((size_t)(to * 44100), s.size() / 2);
  double l = 0, r = 0;
  for (size_t i = a; i < b; ++i) {
    l += (double)s[2 * i] * s[2 * i];
    r += (double)s[2 * i + 1] * s[2 * i + 1];
  }
  // An empty range divides by 1 instead of 0, so both levels come out as 0 and not as NaN.
  size_t n = b > a ? b - a : 1;
  return {std::sqrt(l / n), std::sqrt(r / n)};
}
