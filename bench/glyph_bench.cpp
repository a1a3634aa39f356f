// glyph_bench.cpp - the start-up glyph work of a greeting of 4096 distinct Han characters:
// decoding the text, drawing its glyph cells with the platform's text stack, and uploading
// the page and its mip chain through GL entry points that do nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx.h"
#include "glrecorder.h"
#include "glyphcells.h"
#include "greetingfile.h"

static DecodedGreeting decoded;

// The 4096 characters from U+4E00 on, each once.
static std::string hanGreeting() {
  std::string text;
  for (int32_t c = 0x4E00; c < 0x4E00 + maxGreetingCharacters; ++c) {
    text += (char)(0xE0 | c >> 12);
    text += (char)(0x80 | (c >> 6 & 63));
    text += (char)(0x80 | (c & 63));
  }
  return text;
}

static void glyphWork(benchmark::State &state) {
  std::string text = hanGreeting();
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
// Each run is long: a few are enough, and the first of them also opens the fonts.
BENCHMARK(glyphWork)->Name("glyphCells/4096Han")->Unit(benchmark::kMillisecond)->Iterations(3);
