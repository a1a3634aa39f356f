// font.h - the TrueType font the atlas and the icons are drawn with, and glyph rendering.
#pragma once
#include <stb_truetype.h>

#include "paint.h"

struct Font {
  std::vector<unsigned char> file;  // stb_truetype reads from it for as long as the font lives
  stbtt_fontinfo info;
};

// Reads and parses the font file; prints why and returns false when it cannot.
bool loadFont(Font &font, const std::string &path);

// The glyph's ink box in pixels at `scale`, relative to its origin on the baseline (y down).
struct GlyphBox {
  float x0, y0, x1, y1;
};
GlyphBox glyphBox(const Font &font, int codepoint, float scale);

// Draws the glyph in colour c with its ink box centred on (cx, cy), anti-aliased by
// stb_truetype's coverage.
void drawGlyph(Canvas &cv, const Font &font, int codepoint, float scale, float cx, float cy,
               Colour c);
