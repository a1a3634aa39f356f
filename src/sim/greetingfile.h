// greetingfile.h - a greeting of one's own: UTF-8 text turned into the world's 8-bit codes
// and the glyphs its Letters show.
//
// The text is put into NFC and split into user-perceived characters (extended grapheme
// clusters); each character falls as one disc. Every white-space character (a carriage
// return with its line break counting as one) becomes one space, and a character that shows
// nothing on its own (soft hyphen, zero-width space, direction marks, a stray joiner) is
// dropped. The world carries a character as one byte: a character that is one character of
// code page 1252 (Windows-1252) keeps its code there and shows its cell of the glyph atlas;
// any other gets 33 + (c mod 90), c its first code point, and a glyph cell of its own.
//
//   readGreeting(path, why, whySize)          FILE ("-": standard input) as the greeting
//   decodeGreeting(bytes, size, out, ...)     the decoder itself
//   cp1252Char(code)                          the Unicode character of a code, -1 for none
//
// A text is refused, with a one-line reason, when it is not UTF-8 (the byte offset is given),
// holds a control character or a noncharacter (its U+ code, line and column), has no
// character that falls (empty or only spaces), is longer than maxGreetingLength or has more
// than maxGreetingCharacters distinct characters.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t maxGreetingLength = 65536;
constexpr int32_t maxGreetingCharacters = 4096;

// One distinct character of a greeting.
struct GreetingCharacter {
  int32_t start, size;  // its UTF-8 bytes (NFC) in the decoded text
  int32_t code;         // the world's code for it
  int32_t glyph;        // what its Letters show: 0 the atlas cell of code, k the glyph cell k - 1
};

// A decoded greeting. A record is zero before its first decode; each decode into it frees
// what the one before left.
struct DecodedGreeting {
  char codes[maxGreetingLength + 1];       // one code a disc or space, then a zero
  uint16_t glyphs[maxGreetingLength + 1];  // the glyph of each code's Letter (0 for a space)
  bool lineBreaks[maxGreetingLength + 1];  // a space that ended a line: a new line begins after it
  GreetingCharacter characters[maxGreetingCharacters];  // in order of first appearance
  int32_t characterCount;                               // distinct characters that fall
  int32_t glyphCount;  // of them, those with a glyph cell of their own
  char *text;          // the text in NFC, which characters[] point into
};

// The greeting readGreeting took last; null while the built-in greeting falls.
extern const DecodedGreeting *loadedGreeting;

// Reads and decodes FILE into the world's greeting (and rewinds textCursor). On failure the
// greeting is unchanged and why holds "FILE: reason" (no newline), FILE as printable() shows
// it. A UTF-8 name opens on every system.
bool readGreeting(const char *path, char *why, size_t whySize);

// Decodes size bytes of UTF-8 into out. On failure why holds the reason (no newline).
bool decodeGreeting(const unsigned char *bytes, size_t size, DecodedGreeting *out, char *why,
                    size_t whySize);

// Writes a refusal's reason into why and returns false.
__attribute__((format(printf, 3, 4))) bool refuseGreeting(char *why, size_t whySize,
                                                          const char *format, ...);

// The Unicode character that code page 1252 shows at code (0 to 255), -1 where it has none
// (the control codes and the five unused codes among 128 to 159).
int32_t cp1252Char(int32_t code);
