// openfile_posix.cpp - file names are bytes, UTF-8 as the user typed them. The regular-file
// open does not wait: O_NONBLOCK keeps a FIFO without a writer from blocking, and O_NOCTTY
// keeps a terminal from becoming ours; neither changes how a regular file reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "openfile.h"

FILE *openForReading(const char *path) { return fopen(path, "rb"); }

static FileRefusal kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileRefusal::None;
  if (S_ISDIR(mode)) return FileRefusal::Directory;
  if (S_ISFIFO(mode)) return FileRefusal::Pipe;
  if (S_ISSOCK(mode)) return FileRefusal::Socket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileRefusal::Device;
  return FileRefusal::OtherKind;
}

FILE *openRegularFile(const char *path, int64_t *size, FileRefusal *refusal) {
  struct stat st;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A socket cannot be opened at all: say what it is rather than pass it off as missing.
    bool absent = errno == ENOENT || errno == ENOTDIR;
    *refusal = absent                                         ? FileRefusal::Missing
               : stat(path, &st) == 0 && !S_ISREG(st.st_mode) ? kindOf(st.st_mode)
                                                              : FileRefusal::Unreadable;
    return nullptr;
  }
  *refusal = fstat(fd, &st) != 0 ? FileRefusal::Unreadable : kindOf(st.st_mode);
  FILE *file = *refusal == FileRefusal::None ? fdopen(fd, "rb") : nullptr;
  if (!file) {
    if (*refusal == FileRefusal::None) *refusal = FileRefusal::OutOfMemory;
    close(fd);
    return nullptr;
  }
  *size = (int64_t)st.st_size;
  return file;
}
