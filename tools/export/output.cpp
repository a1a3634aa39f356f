// output.cpp - failing cleanly, and the output file: written into an unnamed file (O_TMPFILE)
// in the folder of the file it replaces, or a dot-named one where the file system has none
// (outputfile.h), and named once complete, so OUTPUT never names a half-written file and an
// export that ends any other way leaves nothing (SIGKILL too, where the file is unnamed).
// Whatever that last step needs is checked before the work starts; a disk that fills up is
// named as the cause, whichever process ran into it.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "export.h"
#include "outputfile.h"

static std::string target, folder, shown;
static OutputFile output;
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

int reserveOutput(const char *given) {
  shown = given;
  int error = 0;
  target = resolveOutputLinks(given, &error);
  if (error) fail(2, "cannot write \"%s\": %s", given, strerror(error));
  folder = target.substr(0, target.rfind('/') + 1);  // OUTPUT is absolute: at least "/"
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) fail(2, "cannot write \"%s\": %s", given, strerror(errno));
  checkNaming(exists, st);
  if (exists && !S_ISREG(st.st_mode))
    fail(2, "cannot write \"%s\": it exists and is not a file", given);
  if (exists && access(target.c_str(), W_OK) != 0)
    fail(1, "cannot write \"%s\": %s", given, strerror(errno));
  if ((error = beginOutput(output, target)) != 0)
    fail(error == ENOSPC ? 1 : 2, "cannot write \"%s\": %s", given, outputErrorText(error));
  return output.fd;
}

// The bytes this user may still write in the output's folder.
static int64_t freeBytes() {
  struct statvfs fs;
  if (fstatvfs(output.fd, &fs) != 0 && statvfs(folder.c_str(), &fs) != 0) return INT64_MAX;
  return (int64_t)fs.f_bavail * (int64_t)fs.f_frsize;
}

void checkRoom(const ExportRequest &request) {
  // The stretches and the sound are whole in their scratch files while the join writes the
  // output: twice the size, and room for the rest.
  const int64_t needed = 2 * request.maxBytes + 16000000, free = freeBytes();
  if (free < needed)
    fail(1,
         "not enough room for --max-size %s in the folder of \"%s\": %lld bytes free, %lld "
         "needed (twice the size, and 16 MB)",
         request.maxSizeText, shown.c_str(), (long long)free, (long long)needed);
}

// ffmpeg may end well, or with a muddled reason, after its writes failed for want of room:
// with less room left than one of its buffers, that was the cause.
void failIfDiskFull() {
  if (output.fd >= 0 && freeBytes() < (1 << 20))
    fail(1, "cannot write \"%s\": %s", shown.c_str(), strerror(ENOSPC));
}

void failWriting() {
  const int error = errno;
  failIfDiskFull();
  fail(1, "cannot write \"%s\": %s", shown.c_str(), strerror(error));
}

int scratchFile() {
  int error = 0;
  int fd = openScratch(folder, &error);
  if (fd < 0) {
    if (error == ENOSPC) fail(1, "cannot write \"%s\": %s", shown.c_str(), strerror(ENOSPC));
    fail(1, "cannot make a scratch file beside \"%s\": %s", shown.c_str(), strerror(error));
  }
  return fd;
}

std::string fdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void commitOutput() {
  if (int error = finishOutput(output)) {
    if (error == ENOSPC) failIfDiskFull();
    fail(1, "cannot put the file at \"%s\": %s", shown.c_str(), strerror(error));
  }
}
