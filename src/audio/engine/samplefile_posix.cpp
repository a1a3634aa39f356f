// samplefile_posix.cpp - opens a sample file only if it is a regular one. The open itself
// does not wait: O_NONBLOCK keeps a FIFO without a writer from blocking and O_NOCTTY keeps a
// terminal from becoming ours; neither changes how a regular file reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine.h"
#include "samplefile.h"

FILE *openSampleFile(const char *path, long long *size, int *result) {
  struct stat st;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A socket cannot be opened at all: say what it is rather than pass it off as missing.
    bool absent = errno == ENOENT || errno == ENOTDIR;
    *result = absent                                         ? FILE_NOT_FOUND
              : stat(path, &st) == 0 && !S_ISREG(st.st_mode) ? NOT_A_FILE
                                                             : FILE_UNREADABLE;
    return nullptr;
  }
  FILE *file = nullptr;
  if (fstat(fd, &st) != 0)
    *result = FILE_UNREADABLE;
  else if (!S_ISREG(st.st_mode))
    *result = NOT_A_FILE;
  else if (!(file = fdopen(fd, "rb")))
    *result = OUT_OF_MEMORY;
  if (!file) {
    close(fd);
    return nullptr;
  }
  *size = (long long)st.st_size;
  *result = ENGINE_OK;
  return file;
}
