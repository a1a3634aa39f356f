// printable.cpp - a message made safe for one terminal line: control characters (C0, DEL
// and C1) and bytes that are not UTF-8 are shown by their code instead of being sent.
#include <cstdio>
#include <string>

#include "export.h"

// The length of the UTF-8 character at s (1 to 4), or 0 when it is not one.
static int characterLength(const unsigned char *s) {
  int n = s[0] < 0x80                   ? 1
          : s[0] >= 0xc2 && s[0] < 0xe0 ? 2
          : s[0] >= 0xe0 && s[0] < 0xf0 ? 3
          : s[0] >= 0xf0 && s[0] < 0xf5 ? 4
                                        : 0;
  for (int i = 1; i < n; ++i)
    if ((s[i] & 0xc0) != 0x80) return 0;
  if (n == 3 && ((s[0] == 0xe0 && s[1] < 0xa0) || (s[0] == 0xed && s[1] >= 0xa0))) return 0;
  if (n == 4 && ((s[0] == 0xf0 && s[1] < 0x90) || (s[0] == 0xf4 && s[1] >= 0x90))) return 0;
  return n;
}

std::string printable(const char *text) {
  std::string shown;
  char code[16];
  for (const unsigned char *s = (const unsigned char *)text; *s;) {
    int n = characterLength(s);
    bool c1 = n == 2 && s[0] == 0xc2 && s[1] < 0xa0;
    if (n == 0) {
      snprintf(code, sizeof code, "\\x%02X", *s);
      shown += code;
      ++s;
    } else if (*s < 0x20 || *s == 0x7f || c1) {
      snprintf(code, sizeof code, "<U+%04X>", c1 ? s[1] : *s);
      shown += code;
      s += n;
    } else {
      shown.append((const char *)s, (size_t)n);
      s += n;
    }
  }
  return shown;
}
