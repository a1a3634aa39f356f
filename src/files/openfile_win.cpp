// openfile_win.cpp - the UTF-8 name in UTF-16 through the wide API, which reaches every file
// name (the narrow one only those of the ANSI code page). Windows has no FIFOs in the file
// system; the regular-file open refuses its devices (NUL, CON) and folders by their kind.
#include <windows.h>

#include <sys/stat.h>

#include <cerrno>

#include "openfile.h"
#include "widepath_win.h"

std::vector<wchar_t> widePath(const char *path) {
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  std::vector<wchar_t> wide(length > 0 ? (size_t)length : 0);
  if (length > 0 &&
      !MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length))
    wide.clear();
  return wide;
}

FILE *openForReading(const char *path) {
  std::vector<wchar_t> wide = widePath(path);
  if (wide.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  FILE *file = _wfopen(wide.data(), L"rb");
  // Windows refuses to open a folder with "Permission denied"; say what it is, as POSIX does.
  struct _stat64 st;
  if (!file && errno == EACCES && _wstat64(wide.data(), &st) == 0 && (st.st_mode & _S_IFDIR))
    errno = EISDIR;
  return file;
}

static FileRefusal kindOf(unsigned short mode) {
  if (mode & _S_IFREG) return FileRefusal::None;
  if (mode & _S_IFDIR) return FileRefusal::Directory;
  if (mode & _S_IFCHR) return FileRefusal::Device;
  return FileRefusal::OtherKind;
}

FILE *openRegularFile(const char *path, int64_t *size, FileRefusal *refusal) {
  std::vector<wchar_t> wide = widePath(path);
  struct _stat64 st;
  if (wide.empty() || _wstat64(wide.data(), &st) != 0) {
    *refusal = wide.empty() || errno == ENOENT ? FileRefusal::Missing : FileRefusal::Unreadable;
    return nullptr;
  }
  if ((*refusal = kindOf(st.st_mode)) != FileRefusal::None) return nullptr;
  FILE *file = _wfopen(wide.data(), L"rb");
  if (!file) {
    *refusal = FileRefusal::Unreadable;
    return nullptr;
  }
  // Examined again once open, in case the name now leads elsewhere.
  if (_fstat64(_fileno(file), &st) != 0 || (*refusal = kindOf(st.st_mode)) != FileRefusal::None) {
    if (*refusal == FileRefusal::None) *refusal = FileRefusal::Unreadable;
    fclose(file);
    return nullptr;
  }
  *size = (int64_t)st.st_size;
  return file;
}
