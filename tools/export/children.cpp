// children.cpp - the helper processes: each is noted while it runs, so that a failed or
// interrupted export ends them at once, and each is told by the kernel to die with the
// process that started it (PR_SET_PDEATHSIG), so that nothing outlives an export that was
// killed outright.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export.h"
#include "outputfile.h"
#include "process.h"

// Read by the signal handler: pids only.
static volatile pid_t helpers[maxJobs + 2];
static bool inChild;

static void note(pid_t pid) {
  for (volatile pid_t &slot : helpers)
    if (slot == 0) {
      slot = pid;
      return;
    }
}

static void forget(pid_t pid) {
  for (volatile pid_t &slot : helpers)
    if (slot == pid) slot = 0;
}

// Ends the helpers at once (asked nicely, ffmpeg would still finish its file). Safe in a
// signal handler.
static void endHelpers() {
  for (volatile pid_t &slot : helpers) {
    pid_t pid = slot;
    if (pid <= 0) continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    slot = 0;
  }
}

void quit(int status) {
  endHelpers();
  if (status != 0) removeUnfinishedOutputs();
  endProgress();
  fflush(stderr);
  // A child leaves the static objects it shares with its parent alone.
  if (inChild) _exit(status);
  exit(status);
}

// Interrupted: no file (it has no name yet, or its temporary goes), no helpers, the progress
// line ended, and death by the same signal.
static void interrupted(int sig) {
  endHelpers();
  removeUnfinishedOutputs();
  endProgress();
  signal(sig, SIG_DFL);
  raise(sig);
}

static const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Runs before main: from the first moment the export handles its stop signals, writers to
// a closed pipe get EPIPE instead of dying, and descriptors 0 to 2 are taken, so that no
// descriptor of ours lands on one that a helper is given.
__attribute__((constructor)) static void setUpProcess() {
  programName = "ruvo-export";
  for (int sig : stopSignals) signal(sig, interrupted);
  takeStandardDescriptors();
}

pid_t startChild() {
  pid_t parent = getpid();
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) fail(1, "cannot start a helper process: %s", strerror(errno));
  if (pid > 0) {
    note(pid);
    return pid;
  }
  inChild = true;
  for (volatile pid_t &slot : helpers) slot = 0;
  for (int sig : stopSignals) signal(sig, SIG_DFL);
  // A group of its own: a Ctrl-C at the terminal reaches only the export, which ends it.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);  // the parent died before the line above
  return 0;
}

pid_t runProgram(char *const argv[], const int stdio[3], const int *inherit, int inheritCount) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) fail(1, "cannot start %s: %s", argv[0], strerror(errno));
  pid_t pid = startChild();
  if (pid == 0) {
    // Every descriptor of ours is above 2 (setUpProcess), so none is overwritten here.
    for (int fd = 0; fd < 3; ++fd) {
      int from = stdio[fd] >= 0 ? stdio[fd] : open("/dev/null", O_RDWR);
      if (from != fd) dup2(from, fd);
    }
    for (int i = 0; i < inheritCount; ++i) fcntl(inherit[i], F_SETFD, 0);
    execvp(argv[0], argv);
    int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int err = 0;
  ssize_t n;
  while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n > 0) {
    waitChild(pid);
    fail(1, "cannot run %s (%s): install Debian's ffmpeg package", argv[0], strerror(err));
  }
  return pid;
}

int waitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  forget(pid);
  return status;
}

pid_t reapChild(int *status, bool block) {
  pid_t pid;
  while ((pid = waitpid(-1, status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (pid > 0) forget(pid);
  return pid;
}

bool writeAll(int fd, const void *data, size_t size) {
  const uint8_t *at = static_cast<const uint8_t *>(data);
  while (size > 0) {
    ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= (size_t)n;
  }
  return true;
}
