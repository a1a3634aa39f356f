// fileopen.h - a file named in UTF-8 opened for reading, on every system (fileopen_posix.cpp,
// fileopen_win.cpp: through the wide API, so that a name outside the code page opens too).
#pragma once
#include <cstdio>

// fopen(path, "rb") for a UTF-8 path; null with errno set when it cannot be opened.
FILE *openForReading(const char *path);
