// stdout_win.cpp - Windows: ruvo-trace's standard output in binary mode, so that its lines
// end in "\n" as on every other system and two builds' traces compare byte for byte.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

static const int binaryStdout = _setmode(_fileno(stdout), _O_BINARY);
