// greetingfile.h - a greeting of one's own: UTF-8 text turned into the world's 8-bit codes.
//
// The world carries a character as one byte of code page 1252 (Windows-1252): ASCII from 32
// to 126, the code page's additions from 128 to 159 (euro sign, curly quotes, dashes, the
// ellipsis, ...) and the Latin-1 letters and signs from 160 to 255. A line break, a tab or a
// carriage return with its line break becomes one space; nothing else is changed.
//
//   readGreeting(path, why, whySize)          FILE ("-": standard input) as the greeting
//   decodeGreeting(bytes, size, out, ...)     the decoder itself
//   cp1252Char(code)                          the Unicode character of a code, -1 for none
//
// A text is refused, with a one-line reason, when it is not UTF-8 (the byte offset is given),
// holds a character the code page cannot show (the character, its U+ code, line and column),
// has no character that falls (empty or only spaces) or is longer than maxGreetingLength.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t maxGreetingLength = 65536;

// Reads and decodes FILE into the world's greeting (and rewinds textCursor). On failure the
// greeting is unchanged and why holds "FILE: reason" (no newline), FILE as printable() shows
// it. A UTF-8 name opens on every system.
bool readGreeting(const char *path, char *why, size_t whySize);

// Decodes size bytes of UTF-8 into out, which has room for maxGreetingLength + 1 bytes, and
// ends it with a zero. On failure why holds the reason (no newline).
bool decodeGreeting(const unsigned char *bytes, size_t size, char *out, char *why, size_t whySize);

// The Unicode character that code page 1252 shows at code (0 to 255), -1 where it has none
// (the control codes and the five unused codes among 128 to 159).
int32_t cp1252Char(int32_t code);
