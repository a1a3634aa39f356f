// fileopen_win.cpp - Windows: the UTF-8 name in UTF-16 through the wide API, which reaches
// every file name (the narrow one only those of the ANSI code page).
#include <windows.h>

#include <cerrno>
#include <cwchar>

#include "fileopen.h"

FILE *openForReading(const char *path) {
  wchar_t wide[32768];
  if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, 32768)) {
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(wide, L"rb");
}
