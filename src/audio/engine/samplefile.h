// samplefile.h - opening a sample file (inside the engine only; one sibling per platform).
#pragma once
#include <cstdio>

// Opens `path` for reading if it is a regular file, without blocking on the open, and gives
// its size. Otherwise null, with `result` FILE_NOT_FOUND, NOT_A_FILE (a directory, pipe,
// device or socket) or FILE_UNREADABLE.
FILE *openSampleFile(const char *path, long long *size, int *result);
