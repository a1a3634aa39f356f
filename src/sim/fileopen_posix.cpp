// fileopen_posix.cpp - file names are bytes, UTF-8 as the user typed them.
#include "fileopen.h"

FILE *openForReading(const char *path) { return fopen(path, "rb"); }
