// trace.cpp - ruvo-trace: runs the world for a number of ticks and prints every play call
// and then the whole world, one record a line, so that two builds can be compared byte
// for byte. "ruvo-trace --text" prints the greeting instead, one byte per character, as the
// world holds it; "--greeting FILE" (before or after) sets another. A trace that could not be
// written whole ends with one line and status 1.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buildinfo.h"
#include "process.h"
#include "sim.h"

#define USAGE "usage: ruvo-trace [--greeting FILE] TICKS | ruvo-trace [--greeting FILE] --text\n"

static const char help[] = USAGE
    "Runs the world without picture or sound for TICKS ticks of 10 ms and prints every play\n"
    "call and then the whole world, one record a line; or, with --text, the greeting as the\n"
    "world holds it, one byte of code page 1252 per character.\n"
    "  --greeting FILE  the greeting of ruvo --greeting FILE (- reads standard input)\n"
    "  --text           prints the greeting instead of running the world\n"
    "  --help           prints this text\n"
    "  --version        prints the program's name and version\n";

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

// The command line: --text, or one TICKS; anything else gets the usage and status 2.
static void readCommandLine(int argc, char **argv, bool *text, long long *ticks) {
  enum { greetingOption = firstLongOption, textOption, helpOption, versionOption };
  static const option options[] = {{"greeting", required_argument, nullptr, greetingOption},
                                   {"text", no_argument, nullptr, textOption},
                                   {"help", no_argument, nullptr, helpOption},
                                   {"version", no_argument, nullptr, versionOption},
                                   {nullptr, 0, nullptr, 0}};
  opterr = 0;
  const char *greeting = nullptr;
  int words = 0;
  bool wrong = false;
  for (int found; (found = getopt_long(argc, argv, "-:", options, nullptr)) != -1;) {
    refuseOption(found, argv);
    if (found == greetingOption) noteGreetingOption(&greeting, optarg);
    if (found == textOption) *text = true;
    if (found == helpOption || found == versionOption) requireStandardOutput();
    if (found == helpOption) endProgram(0, stdout, "%s", help);
    if (found == versionOption) endProgram(0, stdout, "ruvo-trace %s\n", RUVO_VERSION);
    if (found == 1) wrong = wrong || words++ || !parseTicks(optarg, ticks);
    wrong = wrong || found == '?';  // a short option: it has none
  }
  for (; optind < argc; ++optind) wrong = wrong || words++ || !parseTicks(argv[optind], ticks);
  if (wrong || (words == 1) == *text) endProgram(2, stderr, USAGE);
  takeGreeting(greeting);
}

int main(int argc, char **argv) {
  takeStandardDescriptors();
  useUnicodeArguments(&argc, &argv);
  programName = "ruvo-trace";
  bool text = false;
  long long ticks = 0;
  readCommandLine(argc, argv, &text, &ticks);
  requireStandardOutput();
  if (text) {
    printf("%s\n", greetingText);
    endProgram(0);
  }

  soundOutlet = {recordPlay, recordPlayClocked};
  setupRamps();
  for (tickNumber = 1; tickNumber <= ticks && !ferror(stdout); ++tickNumber) stepWorld();
  if (!ferror(stdout)) printWorld();
  endProgram(0);
}
