// glyph_bench.cpp - the start-up glyph work of a greeting: decoding the text, drawing its
// glyph cells with the platform's text stack, and uploading the page and its mip chain
// through GL entry points that do nothing. A greeting of 4096 distinct Han characters, and
// the largest the reader takes of each hostile shape, each of which must reach its first
// frame within 3 s on one core (scripts/bench runs them on one).
#include <benchmark/benchmark.h>

#include <string>

#include "gfx.h"
#include "glrecorder.h"
#include "glyphcells.h"
#include "greetingfile.h"

static DecodedGreeting decoded;

static std::string utf8(int32_t c) {
  char bytes[4];
  int n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  if (n == 1) return std::string(1, (char)c);
  for (int i = n - 1; i > 0; --i, c >>= 6) bytes[i] = (char)(0x80 | (c & 63));
  bytes[0] = (char)((0xF00 >> n) | c);
  return std::string(bytes, (size_t)n);
}

// The 4096 characters from U+4E00 on, each once.
static std::string hanGreeting() {
  std::string text;
  for (int32_t c = 0x4E00; c < 0x4E00 + maxGreetingCharacters; ++c) text += utf8(c);
  return text;
}

static void glyphWork(benchmark::State &state, const std::string &text) {
  useGlNoop();
  char why[256];
  for (auto _ : state) {
    if (!decodeGreeting((const unsigned char *)text.data(), text.size(), &decoded, why,
                        sizeof why)) {
      state.SkipWithError(why);
      break;
    }
    loadedGreeting = &decoded;
    drawGlyphCells();
    loadGlyphCells();
    benchmark::ClobberMemory();
  }
  loadedGreeting = nullptr;
  drawGlyphCells();  // frees the page
}

// The reader's limit, 1 MiB: text repeated up to it, whole pieces only.
static std::string filled(const std::string &head, const std::string &piece) {
  std::string text = head;
  while (text.size() + piece.size() <= (1u << 20)) text += piece;
  return text;
}

// The longest text a greeting may be: the 4096 Han characters over and over.
static std::string longest() {
  std::string text, han = hanGreeting();
  for (int32_t i = 0; i < maxGreetingLength / maxGreetingCharacters; ++i) text += han;
  return text;
}

// As many flags as a greeting holds characters, one run of regional indicators.
static std::string flags() {
  std::string text;
  for (int32_t i = 0; i < maxGreetingLength; ++i) text += utf8(0x1F1F5) + utf8(0x1F1F1);
  return text;
}

// Every distinct character a pile of marks, in falling combining class (U+0301 above, 230;
// U+0316 below, 220), as many as fit.
static std::string piles() {
  std::string text;
  for (int32_t c = 0x4E00; c < 0x4E00 + maxGreetingCharacters; ++c) {
    std::string pile = utf8(c);
    for (int i = 0; i < 60; ++i) pile += utf8(0x301) + utf8(0x316);
    if (text.size() + pile.size() > (1u << 20)) break;
    text += pile;
  }
  return text;
}

// Each run is long: a few are enough, and the first of them also opens the fonts.
static const bool registered = [] {
  const struct {
    const char *name;
    std::string text;
  } greetings[] = {{"glyphCells/4096Han", hanGreeting()},
                   {"glyphCells/marksOnOneLetter", filled("a", utf8(0x301))},
                   {"glyphCells/fallingClasses", filled("a", utf8(0x301) + utf8(0x316))},
                   {"glyphCells/zwjChain", filled(utf8(0x1F468), utf8(0x200D) + utf8(0x1F468))},
                   {"glyphCells/regionalIndicators", flags()},
                   {"glyphCells/longestText", longest()},
                   {"glyphCells/4096MarkPiles", piles()}};
  for (const auto &g : greetings)
    benchmark::RegisterBenchmark(g.name, glyphWork, g.text)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  return true;
}();
