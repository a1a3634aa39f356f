// xserver.cpp - starts and ends the private Xvfb of a test process.
#include "xserver.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static pid_t serverPid = -1;

void stopXServer() {
  if (serverPid <= 0) return;
  kill(serverPid, SIGTERM);
  waitpid(serverPid, nullptr, 0);
  serverPid = -1;
}

void dieWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(126);  // the parent died before the signal was set up
}

std::string startXServer(int width, int height, int clients) {
  stopXServer();  // one server per process: a test run after another replaces the first's
  int fds[2];
  if (pipe(fds) != 0) return "";
  char screen[64], fd[16], most[16];
  snprintf(screen, sizeof screen, "%dx%dx24", width, height);
  snprintf(fd, sizeof fd, "%d", fds[1]);
  snprintf(most, sizeof most, "%d", clients);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return "";
  if (pid == 0) {
    dieWithParent(parent);
    close(fds[0]);
    const char *argv[] = {"Xvfb",       "-displayfd", fd,
                          "-screen",    "0",          screen,
                          "-nolisten",  "tcp",        "-noreset",
                          "+extension", "GLX",        clients > 0 ? "-maxclients" : nullptr,
                          most,         nullptr};
    execvp("Xvfb", const_cast<char **>(argv));
    _exit(127);
  }
  close(fds[1]);
  static bool stopsAtExit;
  if (!stopsAtExit) stopsAtExit = atexit(stopXServer) == 0;
  serverPid = pid;
  // Xvfb writes the display number and a newline once it accepts connections.
  char buf[32] = {0};
  size_t n = 0;
  while (n + 1 < sizeof buf) {
    ssize_t r = read(fds[0], buf + n, 1);
    if (r <= 0 || buf[n] == '\n') break;
    ++n;
  }
  close(fds[0]);
  buf[n] = 0;
  if (n == 0) {
    stopXServer();
    return "";
  }
  std::string display = std::string(":") + buf;
  setenv("DISPLAY", display.c_str(), 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  // As many rendering threads as ctest counts processors for such a case (tests/CMakeLists.txt).
  setenv("LP_NUM_THREADS", "2", 0);
  return display;
}
