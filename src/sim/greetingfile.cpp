// greetingfile.cpp - a greeting read from a UTF-8 file and decoded into code page 1252.
#include "greetingfile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "fileopen.h"
#include "printable.h"
#include "sim.h"
#include "utf8.h"

// The characters of codes 128 to 159; 0 where the code page leaves the code unused.
static const int32_t additions[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int32_t cp1252Char(int32_t code) {
  if ((code >= 32 && code <= 126) || (code >= 160 && code <= 255)) return code;
  if (code >= 128 && code <= 159 && additions[code - 128]) return additions[code - 128];
  return -1;
}

// The code of character c, -1 when the code page cannot show it.
static int32_t cp1252Code(int32_t c) {
  if ((c >= 32 && c <= 126) || (c >= 160 && c <= 255)) return c;
  if (c < 256) return -1;  // the control characters
  for (int32_t k = 0; k < 32; ++k)
    if (additions[k] == c) return 128 + k;
  return -1;
}

__attribute__((format(printf, 3, 4))) static bool refuse(char *why, size_t whySize,
                                                         const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(why, whySize, format, args);
  va_end(args);
  return false;
}

bool decodeGreeting(const unsigned char *bytes, size_t size, char *out, char *why, size_t whySize) {
  size_t at = 0;
  // A byte-order mark, which some editors put at the start of a UTF-8 file, is no character.
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) at = 3;
  int32_t length = 0, line = 1, column = 1;
  bool falls = false;
  while (at < size) {
    size_t n;
    int32_t c = nextUtf8Char(bytes, size, at, &n);
    if (c < 0) return refuse(why, whySize, "invalid UTF-8 at byte offset %lu", (unsigned long)at);
    bool lineBreak = c == '\n' || (c == '\r' && at + 1 < size && bytes[at + 1] == '\n');
    int32_t code = lineBreak || c == '\t' ? ' ' : cp1252Code(c);
    if (code < 0 && (c < 32 || (c >= 127 && c < 160)))
      return refuse(why, whySize,
                    "line %d, column %d: the control character U+%04X cannot be shown", line,
                    column, (unsigned)c);
    if (code < 0)
      return refuse(why, whySize, "line %d, column %d: \"%.*s\" (U+%04X) is not in code page 1252",
                    line, column, (int)n, (const char *)bytes + at, (unsigned)c);
    if (length == maxGreetingLength)
      return refuse(why, whySize, "more than %d characters", maxGreetingLength);
    out[length++] = (char)code;
    falls = falls || code != ' ';
    at += c == '\r' ? 2 : n;
    column = lineBreak ? 1 : column + 1;
    line += lineBreak;
  }
  out[length] = 0;
  if (!falls)
    return refuse(why, whySize, "no character that falls: the text is empty or only spaces");
  return true;
}

// A character takes at most four bytes (a line break with its carriage return two), so a
// file longer than this holds an error, or too many characters, within its first bytes: they
// give the same answer as the whole file, which is never read further.
static unsigned char fileBytes[3 + 4 * (maxGreetingLength + 1)];
static char candidate[maxGreetingLength + 1], loaded[maxGreetingLength + 1];

bool readGreeting(const char *path, char *why, size_t whySize) {
  bool standardInput = strcmp(path, "-") == 0;
  std::string name = printable(path);
  FILE *f = standardInput ? stdin : openForReading(path);
  if (!f)
    return refuse(why, whySize, "cannot read the greeting \"%s\": %s", name.c_str(),
                  strerror(errno));
  size_t size = fread(fileBytes, 1, sizeof fileBytes, f);
  bool failed = ferror(f) != 0;
  int error = errno;
  if (!standardInput) fclose(f);
  if (failed)
    return refuse(why, whySize, "cannot read the greeting \"%s\": %s", name.c_str(),
                  strerror(error));
  char reason[256];
  if (!decodeGreeting(fileBytes, size, candidate, reason, sizeof reason))
    return refuse(why, whySize, "%s: %s", standardInput ? "standard input" : name.c_str(), reason);
  memcpy(loaded, candidate, sizeof loaded);
  greetingText = loaded;
  textCursor = 0;
  return true;
}
