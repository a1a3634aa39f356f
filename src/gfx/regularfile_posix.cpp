// regularfile_posix.cpp - opens a file only if it is a regular one. The open itself does not
// wait: O_NONBLOCK keeps a FIFO without a writer from blocking, and O_NOCTTY keeps a terminal
// from becoming ours; neither changes how a regular file reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imagefile.h"

static const char *kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory, not a regular file";
  if (S_ISFIFO(mode)) return "a pipe, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  return "not a regular file";
}

FILE *openRegularFile(const char *fileName, const char **why) {
  *why = nullptr;
  int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A socket cannot be opened at all; say what it is rather than pass it off as missing.
    struct stat st;
    if (stat(fileName, &st) == 0 && !S_ISREG(st.st_mode)) *why = kindOf(st.st_mode);
    return nullptr;
  }
  struct stat st;
  bool examined = fstat(fd, &st) == 0;
  if (!examined || !S_ISREG(st.st_mode)) {
    *why = examined ? kindOf(st.st_mode) : "cannot be examined";
    close(fd);
    return nullptr;
  }
  FILE *f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    *why = "out of memory";
  }
  return f;
}
