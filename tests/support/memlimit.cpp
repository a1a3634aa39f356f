// memlimit.cpp - a child process with a limited address space.
#include "memlimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "xserver.h"

// The address space this process has mapped now, in bytes.
static size_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * (size_t)sysconf(_SC_PAGESIZE);
}

int exitCodeWithMemoryLimit(size_t headroom, const std::function<int()> &body) {
  pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    dieWithParent(parent);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = addressSpaceInUse() + headroom;
    setrlimit(RLIMIT_AS, &limit);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
