// outputfile_win.cpp - Windows: an output built under a dot-named temporary beside its target
// (Windows has no unnamed files) and moved over it in one step, written through to the disk.
// Names Windows keeps for its devices are refused before anything is made, so that "CON.png"
// is never a console written as if it were a file.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "outputfile.h"
#include "widepath_win.h"
#include "windowsnames.h"

// The temporaries not yet moved into place, and their descriptors: an open file cannot be
// deleted here, so the removal closes it first. Windows delivers stop signals to a thread of
// its own, which only raises a flag: the removal runs at the ending, on the main thread.
struct Unfinished {
  bool used;
  int fd;
  wchar_t path[MAX_PATH * 2];
};
static Unfinished unfinished[16];

static int noteTemporary(const std::vector<wchar_t> &path, int fd) {
  for (int i = 0; i < (int)(sizeof unfinished / sizeof unfinished[0]); ++i) {
    Unfinished &u = unfinished[i];
    if (u.used || path.size() > sizeof u.path / sizeof u.path[0]) continue;
    memcpy(u.path, path.data(), path.size() * sizeof(wchar_t));
    u.fd = fd;
    u.used = true;
    return i;
  }
  return -1;
}

static void forgetTemporary(int slot) {
  if (slot >= 0) unfinished[slot].used = false;
}

void removeUnfinishedOutputs() {
  for (Unfinished &u : unfinished)
    if (u.used) {
      if (u.fd >= 0) _close(u.fd);
      DeleteFileW(u.path);
      u.used = false;
    }
}

std::string resolveOutputLinks(const std::string &given, int *error) {
  *error = 0;
  return given;
}

static std::string folderOf(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".\\";
}

// The errno of the Windows error that the last call gave.
static int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
      return EINVAL;
    default:
      return EIO;
  }
}

static int openDotNamed(const std::string &folder, std::string *name, int flags) {
  static unsigned counter;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char leaf[48];
    snprintf(leaf, sizeof leaf, ".ruvo-%lu-%u.tmp", GetCurrentProcessId(), counter++);
    *name = folder + leaf;
    std::vector<wchar_t> wide = widePath(name->c_str());
    if (wide.empty()) {
      errno = EINVAL;
      return -1;
    }
    int fd = -1;
    _wsopen_s(&fd, wide.data(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT | flags,
              _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int openScratch(const std::string &folder, int *error) {
  // An open file keeps its name here; the system deletes this one when it is closed, however
  // the process ends.
  std::string name;
  int fd = openDotNamed(folder, &name, _O_TEMPORARY);
  *error = fd < 0 ? errno : 0;
  return fd;
}

int beginOutput(OutputFile &out, const std::string &target) {
  abandonOutput(out);
  if (reservedOnWindows(target.c_str())) return outputReservedName;
  if (widePath(target.c_str()).empty()) return EINVAL;
  out.target = target;
  out.folder = folderOf(target);
  out.fd = openDotNamed(out.folder, &out.temporary, 0);
  if (out.fd < 0) {
    out.temporary.clear();
    return errno;
  }
  out.slot = noteTemporary(widePath(out.temporary.c_str()), out.fd);
  return 0;
}

// Through the system's own call: the C library's _write reports a write cut short by a full
// disk with no cause of its own (EINVAL, or nothing), where WriteFile's next call names it.
int writeOutput(OutputFile &out, const void *data, size_t size) {
  HANDLE file = (HANDLE)_get_osfhandle(out.fd);
  const char *at = static_cast<const char *>(data);
  while (size > 0) {
    DWORD chunk = size > (1u << 30) ? 1u << 30 : (DWORD)size, written = 0;
    if (!WriteFile(file, at, chunk, &written, nullptr)) return errnoOf(GetLastError());
    if (written == 0) return ENOSPC;
    at += written;
    size -= written;
  }
  return 0;
}

int finishOutput(OutputFile &out) {
  if (!FlushFileBuffers((HANDLE)_get_osfhandle(out.fd))) return errnoOf(GetLastError());
  int fd = out.fd;
  out.fd = -1;
  if (out.slot >= 0) unfinished[out.slot].fd = -1;
  if (_close(fd) != 0) return errno;
  std::vector<wchar_t> from = widePath(out.temporary.c_str()), to = widePath(out.target.c_str());
  if (!MoveFileExW(from.data(), to.data(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return errnoOf(GetLastError());
  forgetTemporary(out.slot);
  out.slot = -1;
  out.temporary.clear();
  return 0;
}

void abandonOutput(OutputFile &out) {
  if (out.slot >= 0) unfinished[out.slot].fd = -1;
  if (out.fd >= 0) _close(out.fd);
  out.fd = -1;
  if (!out.temporary.empty()) {
    std::vector<wchar_t> wide = widePath(out.temporary.c_str());
    if (!wide.empty()) DeleteFileW(wide.data());
  }
  forgetTemporary(out.slot);
  out.slot = -1;
  out.temporary.clear();
}
