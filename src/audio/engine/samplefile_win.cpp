// samplefile_win.cpp - opens a sample file only if it is a regular one. Windows has no FIFOs
// in the file system; its devices (NUL, CON) and folders are refused by their kind.
#include <sys/stat.h>

#include <cerrno>

#include "engine.h"
#include "samplefile.h"

FILE *openSampleFile(const char *path, long long *size, int *result) {
  struct _stat64 st;
  if (_stat64(path, &st) != 0) {
    *result = errno == ENOENT ? FILE_NOT_FOUND : FILE_UNREADABLE;
    return nullptr;
  }
  if (!(st.st_mode & _S_IFREG)) {
    *result = NOT_A_FILE;
    return nullptr;
  }
  FILE *file = fopen(path, "rb");
  if (!file) {
    *result = FILE_UNREADABLE;
    return nullptr;
  }
  // Examined again once open, in case the name now leads elsewhere.
  if (_fstat64(_fileno(file), &st) != 0 || !(st.st_mode & _S_IFREG)) {
    fclose(file);
    *result = NOT_A_FILE;
    return nullptr;
  }
  *size = (long long)st.st_size;
  *result = ENGINE_OK;
  return file;
}
