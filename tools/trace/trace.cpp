// trace.cpp - ruvo-trace: runs the world for a number of ticks and prints every play call
// and then the whole world, one record a line, so that two builds can be compared byte
// for byte. "ruvo-trace --text" prints the greeting instead, one byte per character, as the
// world holds it; "--greeting FILE" (before or after) sets another.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "greetingfile.h"
#include "sim.h"

static long long tickNumber;  // the running tick, counted from 1

static void recordPlay(int32_t, int32_t slot, float volume, float pan) {
  printf("%lld note %d %.9g %.9g\n", tickNumber, slot, (double)volume, (double)pan);
}

static void recordPlayClocked(double timeSec, int32_t, int32_t slot, float volume, float pan) {
  printf("%lld hit %d %.9g %.9g %.9g\n", tickNumber, slot, (double)volume, (double)pan, timeSec);
}

static void printWorld() {
  for (int32_t i = 0; i < bodyCapacity; ++i) {
    const Body &b = bodies[i];
    if (b.life == 0) continue;
    printf("body %d %d %d %.9g %.9g %.9g %.9g %.9g\n", i, b.life, b.kind, (double)b.x, (double)b.y,
           (double)b.vx, (double)b.vy, (double)b.radius);
  }
  for (int32_t i = 0; i < sparkCapacity; ++i) {
    const Spark &s = sparks[i];
    if (s.life == 0) continue;
    printf("spark %d %.9g %.9g %d %d\n", i, (double)s.x, (double)s.y, s.life, s.age);
  }
  printf("cursors %d %d %d %d\n", bodyCursor, sparkHead, textCursor, spawnCountdown);
}

// A tick count: decimal digits only, so no sign, no blanks and nothing after them.
static bool parseTicks(const char *arg, long long *ticks) {
  if (*arg == 0 || strspn(arg, "0123456789") != strlen(arg)) return false;
  errno = 0;
  *ticks = strtoll(arg, nullptr, 10);
  return errno == 0;
}

int main(int argc, char **argv) {
  argc = takeGreetingOption(argc, argv, "ruvo-trace");
  long long ticks = 0;
  bool text = argc == 2 && strcmp(argv[1], "--text") == 0;
  if (argc != 2 || (!text && !parseTicks(argv[1], &ticks))) {
    fprintf(stderr,
            "usage: ruvo-trace [--greeting FILE] TICKS | ruvo-trace [--greeting FILE] --text\n");
    return 2;
  }
  if (text) {
    printf("%s\n", greetingText);
    return 0;
  }

  soundOutlet = {recordPlay, recordPlayClocked};
  setupRamps();
  for (tickNumber = 1; tickNumber <= ticks; ++tickNumber) stepWorld();
  printWorld();
  return 0;
}
