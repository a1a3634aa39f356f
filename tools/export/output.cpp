// output.cpp - failing cleanly, and the output file: written under a hidden name beside
// OUTPUT and renamed to it once complete, so OUTPUT never names a half-written video.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "export.h"

static std::string finalPath, partial;
// Read by the signal handler: a plain C string and pids.
static const char *volatile partialName;
static volatile pid_t helpers[2];

void noteHelper(Helper which, int pid) { helpers[which] = pid; }

// Ends the helpers at once (asked nicely, ffmpeg would still finish the file) and drops the
// partial file. Safe in a signal handler.
static void abandon() {
  for (volatile pid_t &pid : helpers) {
    if (pid <= 0) continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }
  if (partialName) unlink(partialName);
}

void fail(int status, const char *format, ...) {
  endProgress();
  fputs("ruvo-export: ", stderr);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
  abandon();
  exit(status);
}

// Interrupted: no file, and death by the same signal.
static void interrupted(int sig) {
  abandon();
  signal(sig, SIG_DFL);
  raise(sig);
}

void defaultSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
}

void reserveOutput(const char *output) {
  struct stat st;
  if (stat(output, &st) == 0 && !S_ISREG(st.st_mode))
    fail(2, "cannot write \"%s\": it exists and is not a file", output);
  finalPath = output;
  // Beside OUTPUT, so that the rename stays on one file system.
  size_t cut = finalPath.rfind('/') + 1;  // 0 when there is no folder part
  std::string pattern = finalPath.substr(0, cut) + "." + finalPath.substr(cut) + ".partial-XXXXXX";
  int fd = mkstemp(&pattern[0]);
  if (fd < 0) fail(2, "cannot write \"%s\": %s", output, strerror(errno));
  close(fd);
  partial = pattern;
  partialName = partial.c_str();
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, interrupted);
}

const char *partialPath() { return partial.c_str(); }

void commitOutput() {
  // mkstemp made the file private; give it the mode any new file would get.
  mode_t mask = umask(0);
  umask(mask);
  chmod(partialName, 0666 & ~mask);
  if (rename(partialName, finalPath.c_str()) != 0)
    fail(1, "cannot put the video at \"%s\": %s", finalPath.c_str(), strerror(errno));
  partialName = nullptr;
}
