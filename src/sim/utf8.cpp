// utf8.cpp - one character of UTF-8 text at a time.
#include "utf8.h"

// The lead byte fixes the length, its payload bits and the smallest value allowed; each
// continuation byte then adds six bits. *length is written only on success, so callers step past a
// -1 themselves.
int32_t nextUtf8Char(const unsigned char *s, size_t size, size_t at, size_t *length) {
  unsigned char lead = s[at];
  size_t n;
  int32_t c, least;
  if (lead < 0x80) {
    *length = 1;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  if (size - at < n) return -1;
  for (size_t k = 1; k < n; ++k) {
    if ((s[at + k] & 0xC0) != 0x80) return -1;
    c = c << 6 | (s[at + k] & 0x3F);
  }
  // E0 80 80 folds to 0, below its least of 0x800, so it is refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  *length = n;
  return c;
}
