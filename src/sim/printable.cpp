// printable.cpp - a name or a character as a one-line message can show it.
#include "printable.h"

#include <cstdio>

#include "utf8.h"

// Whether character c breaks the line or steers the terminal.
static bool unshowable(int32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::string printable(const char *text) {
  std::string shown;
  const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
  size_t size = std::char_traits<char>::length(text);
  for (size_t at = 0; at < size;) {
    size_t n;
    int32_t c = nextUtf8Char(s, size, at, &n);
    char code[16];
    if (c < 0) {
      snprintf(code, sizeof code, "<0x%02X>", s[at]);
      shown += code;
      ++at;
      continue;
    }
    if (unshowable(c)) {
      snprintf(code, sizeof code, "<U+%04X>", (unsigned)c);
      shown += code;
    } else {
      shown.append(text + at, n);
    }
    at += n;
  }
  return shown;
}
