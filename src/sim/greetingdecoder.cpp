// greetingdecoder.cpp - UTF-8 text into the world's codes: NFC, one disc per user-perceived
// character, white space and invisible characters, code page 1252 and the glyph cells.
#include <utf8proc.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "greetingfile.h"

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

// Unicode's White_Space property, which utf8proc does not carry.
static bool isWhiteSpace(int32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The white space that starts a new line for the line and column of a message.
static bool isLineBreak(int32_t c) {
  return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

static bool isNoncharacter(int32_t c) {
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool refuseGreeting(char *why, size_t whySize, const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(why, whySize, format, args);
  va_end(args);
  return false;
}

// The distinct characters met so far, found by a hash of their bytes: a slot holds a
// character's index + 1, 0 when free. Twice as many slots as characters keeps probes short.
static const uint32_t lookupSlots = 2 * maxGreetingCharacters;
static int16_t lookup[lookupSlots];

static uint32_t hashBytes(const char *bytes, int32_t size) {
  uint32_t hash = 2166136261u;
  for (int32_t i = 0; i < size; ++i) hash = (hash ^ (unsigned char)bytes[i]) * 16777619u;
  return hash;
}

// The slot of the character with these bytes, or the free slot where it would go.
static uint32_t lookupSlot(const DecodedGreeting *g, int32_t start, int32_t size) {
  uint32_t slot = hashBytes(g->text + start, size) & (lookupSlots - 1);
  for (;; slot = (slot + 1) & (lookupSlots - 1)) {
    if (lookup[slot] == 0) return slot;
    const GreetingCharacter &c = g->characters[lookup[slot] - 1];
    if (c.size == size && memcmp(g->text + c.start, g->text + start, (size_t)size) == 0)
      return slot;
  }
}

// One user-perceived character: its bytes, its first code point and what it shows. A
// character of invisible code points alone shows nothing; a character whose visible part is
// one code point of the code page is that code page character.
struct Cluster {
  int32_t start, end, first;
  int32_t visibleCount, visible, visibleStart, visibleSize, firstVisible;
};

static void addCodePoint(Cluster &k, int32_t c, int32_t at, int32_t size) {
  if (k.end == k.start) k.first = c;
  k.end = at + size;
  if (utf8proc_get_property(c)->ignorable) return;
  if (k.visibleCount++ == 0) k.firstVisible = c;
  k.visible = c, k.visibleStart = at, k.visibleSize = size;
}

struct Position {
  int32_t line, column;
};

// The code and glyph of a character that falls, added to the distinct ones when it is new.
static bool takeCharacter(DecodedGreeting *g, const Cluster &k, Position p, int32_t *code,
                          int32_t *glyph, char *why, size_t whySize) {
  int32_t pageCode = k.visibleCount == 1 ? cp1252Code(k.visible) : -1;
  // A code page character is known by that character alone, whatever invisible ones it has.
  int32_t start = pageCode >= 0 ? k.visibleStart : k.start;
  int32_t size = pageCode >= 0 ? k.visibleSize : k.end - k.start;
  uint32_t slot = lookupSlot(g, start, size);
  if (lookup[slot] == 0) {
    if (g->characterCount == maxGreetingCharacters)
      return refuseGreeting(
          why, whySize,
          "line %d, column %d: \"%.*s\" (U+%04X) is one distinct character more than "
          "the %d a greeting can hold",
          p.line, p.column, (int)size, g->text + start, (unsigned)k.firstVisible,
          maxGreetingCharacters);
    GreetingCharacter &c = g->characters[g->characterCount++];
    c.start = start;
    c.size = size;
    c.code = pageCode >= 0 ? pageCode : 33 + k.firstVisible % 90;
    c.glyph = pageCode >= 0 ? 0 : ++g->glyphCount;
    lookup[slot] = (int16_t)g->characterCount;
  }
  const GreetingCharacter &c = g->characters[lookup[slot] - 1];
  *code = c.code;
  *glyph = c.glyph;
  return true;
}

// Each character of the NFC text in turn: a space, nothing, or a character that falls.
static bool splitCharacters(DecodedGreeting *g, int32_t textSize, char *why, size_t whySize) {
  const utf8proc_uint8_t *text = (const utf8proc_uint8_t *)g->text;
  Position p = {1, 1};
  int32_t length = 0, at = 0, previous = 0, state = 0;
  bool falls = false;
  while (at < textSize) {
    Cluster k = {at, at, 0, 0, 0, 0, 0, 0};
    while (at < textSize) {
      int32_t c;
      int32_t n = (int32_t)utf8proc_iterate(text + at, textSize - at, &c);
      if (k.end > k.start && utf8proc_grapheme_break_stateful(previous, c, &state)) break;
      previous = c;
      if (utf8proc_category(c) == UTF8PROC_CATEGORY_CC && !isWhiteSpace(c))
        return refuseGreeting(why, whySize,
                              "line %d, column %d: the control character U+%04X cannot be shown",
                              p.line, p.column, (unsigned)c);
      if (isNoncharacter(c))
        return refuseGreeting(why, whySize, "line %d, column %d: U+%04X is a noncharacter", p.line,
                              p.column, (unsigned)c);
      addCodePoint(k, c, at, n);
      at += n;
    }
    if (!isWhiteSpace(k.first) && k.visibleCount == 0) {
      ++p.column;  // shows nothing: dropped
      continue;
    }
    int32_t code = ' ', glyph = 0;
    if (!isWhiteSpace(k.first) && !takeCharacter(g, k, p, &code, &glyph, why, whySize))
      return false;
    if (length == maxGreetingLength)
      return refuseGreeting(why, whySize, "more than %d characters", maxGreetingLength);
    bool lineBreak = isLineBreak(k.first);
    g->codes[length] = (char)code;
    g->lineBreaks[length] = lineBreak;
    g->glyphs[length++] = (uint16_t)glyph;
    falls = falls || code != ' ';
    p.column = lineBreak ? 1 : p.column + 1;
    p.line += lineBreak;
  }
  g->codes[length] = 0;
  g->glyphs[length] = 0;
  if (!falls)
    return refuseGreeting(why, whySize,
                          "no character that falls: the text is empty or only spaces");
  return true;
}

bool decodeGreeting(const unsigned char *bytes, size_t size, DecodedGreeting *out, char *why,
                    size_t whySize) {
  size_t at = 0;
  // A byte-order mark, which some editors put at the start of a UTF-8 file, is no character.
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) at = 3;
  for (size_t i = at; i < size;) {
    utf8proc_int32_t c;
    utf8proc_ssize_t n = utf8proc_iterate(bytes + i, (utf8proc_ssize_t)(size - i), &c);
    if (n < 0)
      return refuseGreeting(why, whySize, "invalid UTF-8 at byte offset %lu", (unsigned long)i);
    i += (size_t)n;
  }
  utf8proc_uint8_t *nfc = nullptr;
  utf8proc_ssize_t nfcSize = utf8proc_map(bytes + at, (utf8proc_ssize_t)(size - at), &nfc,
                                          (utf8proc_option_t)(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (nfcSize < 0) return refuseGreeting(why, whySize, "%s", utf8proc_errmsg(nfcSize));
  free(out->text);
  out->text = (char *)nfc;
  out->characterCount = 0;
  out->glyphCount = 0;
  memset(lookup, 0, sizeof lookup);
  return splitCharacters(out, (int32_t)nfcSize, why, whySize);
}
