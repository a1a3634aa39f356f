// greetingfile.cpp - a greeting read from a UTF-8 file, and the command-line option for it.
#include "greetingfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim.h"

// A file is read up to fileByteLimit bytes; a longer one is refused without reading on.
static const size_t fileByteLimit = 1 << 20;
static unsigned char fileBytes[fileByteLimit + 1];
// Two records: a text is decoded into the one the world does not hold.
static DecodedGreeting decoded[2];
const DecodedGreeting *loadedGreeting;

bool readGreeting(const char *path, char *why, size_t whySize) {
  bool standardInput = strcmp(path, "-") == 0;
  FILE *f = standardInput ? stdin : fopen(path, "rb");
  if (!f)
    return refuseGreeting(why, whySize, "cannot read the greeting \"%s\": %s", path,
                          strerror(errno));
  size_t size = fread(fileBytes, 1, sizeof fileBytes, f);
  bool failed = ferror(f) != 0;
  int error = errno;
  if (!standardInput) fclose(f);
  if (failed)
    return refuseGreeting(why, whySize, "cannot read the greeting \"%s\": %s", path,
                          strerror(error));
  const char *name = standardInput ? "standard input" : path;
  if (size > fileByteLimit)
    return refuseGreeting(why, whySize, "%s: longer than %lu bytes", name,
                          (unsigned long)fileByteLimit);
  DecodedGreeting *candidate = loadedGreeting == &decoded[0] ? &decoded[1] : &decoded[0];
  char reason[256];
  if (!decodeGreeting(fileBytes, size, candidate, reason, sizeof reason))
    return refuseGreeting(why, whySize, "%s: %s", name, reason);
  loadedGreeting = candidate;
  greetingText = candidate->codes;
  greetingGlyphs = candidate->glyphs;
  textCursor = 0;
  return true;
}

int takeGreetingOption(int argc, char **argv, const char *program) {
  const char *path = nullptr;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--greeting") != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    if (i + 1 == argc) {
      fprintf(stderr, "%s: --greeting wants a FILE (- for standard input)\n", program);
      exit(2);
    }
    if (path) {
      fprintf(stderr, "%s: one --greeting only\n", program);
      exit(2);
    }
    path = argv[++i];
  }
  argv[kept] = nullptr;
  char why[1024];
  if (path && !readGreeting(path, why, sizeof why)) {
    fprintf(stderr, "%s: %s\n", program, why);
    exit(2);
  }
  return kept;
}
