// greetingfile.cpp - a greeting read from a UTF-8 file.
#include "greetingfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "openfile.h"
#include "printable.h"
#include "sim.h"

// A file is read up to fileByteLimit bytes; a longer one is refused without reading on.
static const size_t fileByteLimit = 1 << 20;
static unsigned char fileBytes[fileByteLimit + 1];
// Two records: a text is decoded into the one the world does not hold.
static DecodedGreeting decoded[2];
const DecodedGreeting *loadedGreeting;

bool readGreeting(const char *path, char *why, size_t whySize) {
  bool standardInput = strcmp(path, "-") == 0;
  std::string shown = printable(path);
  FILE *f = standardInput ? stdin : openForReading(path);
  if (!f)
    return refuseGreeting(why, whySize, "cannot read the greeting \"%s\": %s", shown.c_str(),
                          strerror(errno));
  size_t size = fread(fileBytes, 1, sizeof fileBytes, f);
  bool failed = ferror(f) != 0;
  int error = errno;
  if (!standardInput) fclose(f);
  if (failed)
    return refuseGreeting(why, whySize, "cannot read the greeting \"%s\": %s", shown.c_str(),
                          strerror(error));
  const char *name = standardInput ? "standard input" : shown.c_str();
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
