// standardstreams_posix.cpp - the standard descriptors, arguments and messages where the
// system hands a program its command line as typed and the terminal reads UTF-8.
#include <fcntl.h>
#include <signal.h>

#include "process.h"

static bool closedAtStart[3];

void takeStandardDescriptors() {
  // open gives the lowest free descriptor, so each one opened fills the gap it was for.
  for (int fd = 0; fd < 3; ++fd)
    if (fcntl(fd, F_GETFD) < 0) {
      closedAtStart[fd] = true;
      open("/dev/null", O_RDWR);
    }
  signal(SIGPIPE, SIG_IGN);
}

bool startedWithout(int fd) { return fd >= 0 && fd < 3 && closedAtStart[fd]; }

void binaryStandardOutput() {}

void useUnicodeArguments(int *, char ***) {}

void writeMessage(FILE *stream, const char *text) { fputs(text, stream); }
