// batchplace.cpp - the batch's files put in place whole: written under a dot-name beside
// their name, synced, renamed over it and the folder synced, so that a crash or a power cut
// leaves either the old file or the new one under the name, never a part.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "batch.h"

static bool syncFolderOf(const std::string &path) {
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return ok;
}

// Writes through `fill` into a fresh dot-name beside path and renames it over path.
template <typename Fill>
static bool placeWhole(const std::string &path, Fill fill) {
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  static unsigned counter;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    snprintf(name, sizeof name, ".ruvo-batch-%d-%u", (int)getpid(), counter++);
    const std::string beside = folder + name;
    int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    bool ok = fill(fd) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && rename(beside.c_str(), path.c_str()) == 0) return syncFolderOf(path);
    if (ok) err = errno;
    unlink(beside.c_str());
    errno = err;
    return false;
  }
  return false;
}

bool replaceFile(const std::string &path, const std::string &bytes) {
  return placeWhole(path, [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); });
}

bool copyInPlace(const std::string &path, const std::string &from) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const bool ok = placeWhole(path, [&](int fd) {
    char chunk[1 << 16];
    for (ssize_t n;;) {
      n = read(in, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n == 0;
      if (!writeAll(fd, chunk, (size_t)n)) return false;
    }
  });
  const int err = errno;
  close(in);
  errno = err;
  return ok;
}
