// output.cpp - failing cleanly, and the output file: written into an unnamed file (O_TMPFILE)
// in the folder of the file it replaces and linked to its name once complete, so OUTPUT never
// names a half-written file, and an export ended by anything, SIGKILL included, leaves nothing.
// Whatever that last step needs is checked before the work starts.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "export.h"

static std::string target, folder, shown;
static int outputFd = -1;
static mode_t outputMode;
static int *failureClaimed;  // shared by every process of the export

void shareFailures() {
  void *flag =
      mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (flag == MAP_FAILED) fail(1, "cannot share memory with the helpers: %s", strerror(errno));
  failureClaimed = static_cast<int *>(flag);
}

bool failing() { return failureClaimed && __atomic_load_n(failureClaimed, __ATOMIC_SEQ_CST); }

void fail(int status, const char *format, ...) {
  if (!failureClaimed || !__atomic_exchange_n(failureClaimed, 1, __ATOMIC_SEQ_CST)) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    std::string message((size_t)std::max(0, vsnprintf(nullptr, 0, format, args)) + 1, '\0');
    va_end(args);
    vsnprintf(&message[0], message.size(), format, again);
    va_end(again);
    endProgress();
    fprintf(stderr, "ruvo-export: %s\n", printable(message.c_str()).c_str());
  }
  quit(status);
}

void finishStandardOutput() {
  if (fflush(stdout) != 0 || ferror(stdout))
    fail(1, "cannot write to standard output: %s", strerror(errno));
}

// Follows symbolic links to the file they name (which need not exist yet), so that the
// export replaces that file and the links stay; a loop is refused as the system names it.
static std::string followLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(st.st_size > 0 ? (size_t)st.st_size + 1 : 4096, '\0');
    ssize_t n = readlink(path.c_str(), &link[0], link.size());
    if (n < 0 || (size_t)n >= link.size()) return path;
    link.resize((size_t)n);
    if (link[0] == '/')
      path = link;
    else
      path.erase(path.rfind('/') + 1).append(link);
  }
  fail(2, "cannot write \"%s\": %s", shown.c_str(), strerror(ELOOP));
}

// What giving the finished file its name will need, checked before the work: a name the
// file system takes, a folder this user may add to, leave to replace a file that is there
// (a sticky folder lets only the file's or the folder's owner do that), and /proc, through
// which the unnamed file is linked.
static void checkNaming(bool exists, const struct stat &file) {
  const char *shownName = shown.c_str();
  const std::string name = target.substr(folder.size());
  long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (target.size() >= PATH_MAX || name.size() > (size_t)(nameMax > 0 ? nameMax : NAME_MAX))
    fail(2, "cannot write \"%s\": %s", shownName, strerror(ENAMETOOLONG));
  struct stat dir;
  if (stat(folder.c_str(), &dir) != 0)
    fail(2, "cannot write \"%s\": %s", shownName, strerror(errno));
  if (!S_ISDIR(dir.st_mode)) fail(2, "cannot write \"%s\": %s", shownName, strerror(ENOTDIR));
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    const int err = errno;
    const std::string named = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    fail(1, "cannot write in the folder \"%s\": %s", named.c_str(), strerror(err));
  }
  const uid_t me = geteuid();
  if (exists && (dir.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && dir.st_uid != me)
    fail(1,
         "cannot replace \"%s\": it belongs to another user, and its folder is sticky (only "
         "a file's owner may replace it there)",
         shownName);
  if (access("/proc/self/fd", X_OK) != 0)
    fail(1,
         "cannot write \"%s\": /proc is not mounted, and the finished file is put in place "
         "through it",
         shownName);
}

int reserveOutput(const char *output) {
  shown = output;
  target = followLinks(output);
  folder = target.substr(0, target.rfind('/') + 1);  // OUTPUT is absolute: at least "/"
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) fail(2, "cannot write \"%s\": %s", output, strerror(errno));
  checkNaming(exists, st);
  if (exists && !S_ISREG(st.st_mode))
    fail(2, "cannot write \"%s\": it exists and is not a file", output);
  if (exists && access(target.c_str(), W_OK) != 0)
    fail(1, "cannot write \"%s\": %s", output, strerror(errno));
  // A replaced file keeps its permissions; a new one gets those of any new file.
  mode_t mask = umask(0);
  umask(mask);
  outputMode = exists ? st.st_mode & 07777 : 0666 & ~mask;
  outputFd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (outputFd < 0 && (errno == EOPNOTSUPP || errno == EISDIR))
    fail(2, "cannot write \"%s\": its file system has no unnamed files to build it in", output);
  if (outputFd < 0) fail(2, "cannot write \"%s\": %s", output, strerror(errno));
  return outputFd;
}

int scratchFile() {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0)
    fail(1, "cannot make a scratch file beside \"%s\": %s", shown.c_str(), strerror(errno));
  return fd;
}

std::string fdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the complete file its name. A name that is taken is replaced in one step: the file
// gets a short free name beside it first and is renamed over the old one.
void commitOutput() {
  if (fsync(outputFd) != 0 || fchmod(outputFd, outputMode) != 0)
    fail(1, "cannot write \"%s\": %s", shown.c_str(), strerror(errno));
  std::string source = fdPath(outputFd);
  if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
  if (errno != EEXIST) fail(1, "cannot put the file at \"%s\": %s", shown.c_str(), strerror(errno));
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    snprintf(name, sizeof name, ".ruvo-%d-%u", (int)getpid(), attempt);
    std::string beside = folder + name;
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      break;
    }
    if (rename(beside.c_str(), target.c_str()) == 0) return;
    int err = errno;
    unlink(beside.c_str());
    errno = err;
    break;
  }
  fail(1, "cannot put the file at \"%s\": %s", shown.c_str(), strerror(errno));
}
