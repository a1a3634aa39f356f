// atlas.cpp - the glyph atlas "fona.png": 16 x 16 cells of 64 px, one per 8-bit code (column
// c & 15, row c >> 4), white glyphs with anti-aliased alpha on transparent ground. Each code
// holds the glyph of its character in code page 1252, centred in the cell: ASCII, the code
// page's additions at 128 to 159 and Latin-1 from 160. The control codes, the five codes
// the code page leaves unused and the two spaces (32, 160) stay empty.
#include "assetgen.h"
#include "font.h"
#include "greetingfile.h"

static const int cellPx = 64;
// The glyph is sampled from a square 1 px inside the cell's top left and 62 px wide; glyphs
// stay inside 4..60 so that they keep clear of their neighbours down the mip chain.
static const float inkPx = 56.0f;

// The scale that fits the glyph's ink box into inkPx either way.
static float fitScale(const Font &font, int code) {
  GlyphBox b = glyphBox(font, code, 1.0f);
  float w = b.x1 - b.x0, h = b.y1 - b.y0;
  return inkPx / std::fmax(std::fmax(w, h), 1.0f);
}

bool writeAtlas(const std::string &imgDir, const Font &font) {
  // One scale for all letters and digits, so that their sizes agree; a wider or taller
  // sign (an accented capital, say) is shrunk to fit its cell. The scale comes from the ASCII
  // letters and digits alone, which keeps their cells as they were before the other codes.
  float common = 1e9f;
  for (int c = 33; c <= 126; c++)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      common = std::fmin(common, fitScale(font, c));

  Canvas cv = newCanvas(16 * cellPx, 16 * cellPx);
  for (int c = 33; c <= 255; c++) {
    int codepoint = cp1252Char(c);
    if (codepoint < 0) continue;
    float cx = (c & 15) * cellPx + cellPx * 0.5f, cy = (c >> 4) * cellPx + cellPx * 0.5f;
    drawGlyph(cv, font, codepoint, std::fmin(common, fitScale(font, codepoint)), cx, cy,
              hexColour(0xffffff));
  }
  return writePng(imgDir + "/fona.png", cv);
}
