// regularfile_win32.cpp - opens a file only if it is a regular one (not a directory, pipe or
// device such as NUL or CON).
#include <sys/stat.h>

#include "imagefile.h"

FILE *openRegularFile(const char *fileName, const char **why) {
  *why = nullptr;
  struct _stat64 st;
  if (_stat64(fileName, &st) != 0) return nullptr;
  if (!(st.st_mode & _S_IFREG)) {
    *why = (st.st_mode & _S_IFDIR) ? "a directory, not a regular file" : "not a regular file";
    return nullptr;
  }
  FILE *f = fopen(fileName, "rb");
  struct _stat64 opened;
  if (f && (_fstat64(_fileno(f), &opened) != 0 || !(opened.st_mode & _S_IFREG))) {
    fclose(f);
    *why = "not a regular file";
    return nullptr;
  }
  return f;
}
