// endprogram.cpp - the one way out of each program: its message, the check that standard
// output got everything, then the platform's exit.
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "process.h"

const char *programName = "ruvo";

void endProgram(int status, FILE *stream, const char *format, ...) {
  int earlier = errno;  // the cause of a write that failed before, if one did
  if (format) {
    char text[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Where the C library writes at once (Windows' does for a file), this write is the one
    // that fails, and its errno the cause.
    errno = 0;
    writeMessage(stream, text);
    if (errno) earlier = errno;
  }
  bool flushed = fflush(stdout) == 0;
  int error = flushed ? earlier : errno;
  if (!flushed || ferror(stdout)) {
    char line[512];
    snprintf(line, sizeof line, "%s: cannot write to standard output: %s\n", programName,
             error ? strerror(error) : "a write failed");
    writeMessage(stderr, line);
    if (status == 0) status = 1;
  }
  leaveProcess(status);
}

void requireStandardOutput() {
  if (!startedWithout(1)) return;
  if (!startedWithout(2)) {
    char line[512];
    snprintf(line, sizeof line, "%s: cannot write to standard output: %s\n", programName,
             strerror(EBADF));
    writeMessage(stderr, line);
  }
  leaveProcess(1);
}
