// outputfile_posix.cpp - an output built unnamed (O_TMPFILE) and linked into place through
// /proc/self/fd, or, on file systems without unnamed files (NFS, some FUSE ones, other
// systems), under a dot-named temporary renamed over the target. The folder is synced after
// either, since the name is only durable once the folder is.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "outputfile.h"

// The temporaries not yet renamed, for removal in a signal handler: fixed storage, and an
// owner, so that a process made by fork() never removes its parent's.
struct Unfinished {
  volatile sig_atomic_t used;
  pid_t owner;
  char path[PATH_MAX];
};
static Unfinished unfinished[16];

static int noteTemporary(const std::string &path) {
  for (int i = 0; i < (int)(sizeof unfinished / sizeof unfinished[0]); ++i) {
    Unfinished &u = unfinished[i];
    if (u.used || path.size() >= sizeof u.path) continue;
    memcpy(u.path, path.c_str(), path.size() + 1);
    u.owner = getpid();
    u.used = 1;
    return i;
  }
  return -1;
}

static void forgetTemporary(int slot) {
  if (slot >= 0) unfinished[slot].used = 0;
}

void removeUnfinishedOutputs() {
  const pid_t me = getpid();
  for (Unfinished &u : unfinished)
    if (u.used && u.owner == me) {
      unlink(u.path);
      u.used = 0;
    }
}

std::string resolveOutputLinks(const std::string &given, int *error) {
  std::string path = given;
  *error = 0;
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(st.st_size > 0 ? (size_t)st.st_size + 1 : 4096, '\0');
    ssize_t n = readlink(path.c_str(), &link[0], link.size());
    if (n < 0 || (size_t)n >= link.size()) return path;
    link.resize((size_t)n);
    // A relative link is read from the link's own folder.
    const size_t slash = path.rfind('/');
    if (link[0] == '/')
      path = link;
    else
      path.erase(slash == std::string::npos ? 0 : slash + 1).append(link);
  }
  *error = ELOOP;
  return path;
}

static std::string folderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

static bool unsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A fresh dot-named file in folder, opened for writing.
static int openDotNamed(const std::string &folder, std::string *name) {
  static unsigned counter;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char leaf[48];
    snprintf(leaf, sizeof leaf, ".ruvo-%d-%u.tmp", (int)getpid(), counter++);
    *name = folder + leaf;
    int fd = open(name->c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

static bool procMounted() { return access("/proc/self/fd", X_OK) == 0; }

int openScratch(const std::string &folder, int *error) {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && unsupported(errno)) {
    std::string name;
    fd = openDotNamed(folder, &name);
    if (fd >= 0) unlink(name.c_str());  // open and nameless: gone with its last descriptor
  }
  *error = fd < 0 ? errno : 0;
  return fd;
}

int beginOutput(OutputFile &out, const std::string &target) {
  abandonOutput(out);
  out.target = target;
  out.folder = folderOf(target);
  // A replaced file keeps its permissions; a new one gets those of any new file.
  struct stat st;
  mode_t mask = umask(0);
  umask(mask);
  out.mode = stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~mask;
  if (procMounted()) out.fd = open(out.folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (out.fd >= 0) return 0;
  if (procMounted() && !unsupported(errno)) return errno;
  // Noted before it exists, so that a signal between the two leaves nothing behind.
  out.fd = openDotNamed(out.folder, &out.temporary);
  if (out.fd < 0) {
    out.temporary.clear();
    return errno;
  }
  out.slot = noteTemporary(out.temporary);
  return 0;
}

int writeOutput(OutputFile &out, const void *data, size_t size) {
  const char *at = static_cast<const char *>(data);
  while (size > 0) {
    ssize_t n = write(out.fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    at += n;
    size -= (size_t)n;
  }
  return 0;
}

// Links the unnamed file to the target's name: directly when the name is free, else under a
// dot-named link renamed over the old file, which so is replaced in one step.
static int linkUnnamed(OutputFile &out) {
  const std::string source = "/proc/self/fd/" + std::to_string(out.fd);
  if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, out.target.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return 0;
  if (errno != EEXIST) return errno;
  static unsigned counter;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char leaf[48];
    snprintf(leaf, sizeof leaf, ".ruvo-%d-%u.tmp", (int)getpid(), counter++);
    const std::string beside = out.folder + leaf;
    int slot = noteTemporary(beside);
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      int error = errno;
      forgetTemporary(slot);
      if (error == EEXIST) continue;
      return error;
    }
    int error = rename(beside.c_str(), out.target.c_str()) == 0 ? 0 : errno;
    if (error) unlink(beside.c_str());
    forgetTemporary(slot);
    return error;
  }
  return EEXIST;
}

static int syncFolder(const std::string &folder) {
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  // Some file systems cannot sync a folder, and say so; their names are as safe as they get.
  int error = fsync(dir) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
  close(dir);
  return error;
}

int finishOutput(OutputFile &out) {
  if (fsync(out.fd) != 0 || fchmod(out.fd, out.mode) != 0) return errno;
  int error = 0;
  if (out.temporary.empty())
    error = linkUnnamed(out);
  else if (rename(out.temporary.c_str(), out.target.c_str()) != 0)
    error = errno;
  if (error) return error;
  forgetTemporary(out.slot);
  out.slot = -1;
  out.temporary.clear();
  int fd = out.fd;
  out.fd = -1;
  // Already synced and named: a close that fails now can only be a late report of the file
  // system's, which is still passed on.
  if (close(fd) != 0 && errno != EINTR) error = errno;
  return error ? error : syncFolder(out.folder);
}

void abandonOutput(OutputFile &out) {
  if (out.fd >= 0) close(out.fd);
  out.fd = -1;
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
  forgetTemporary(out.slot);
  out.slot = -1;
  out.temporary.clear();
}
