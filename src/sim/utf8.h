// utf8.h - one character of UTF-8 text at a time.
#pragma once
#include <cstddef>
#include <cstdint>

// The character whose UTF-8 form starts at s[at], and its length in bytes; -1 for anything
// that is not the shortest form of a character (overlong forms, surrogates, beyond U+10FFFF,
// stray or missing continuation bytes).
int32_t nextUtf8Char(const unsigned char *s, size_t size, size_t at, size_t *length);
