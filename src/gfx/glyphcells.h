// glyphcells.h - the greeting's characters beyond the glyph atlas, drawn at start-up into
// glyph cells by the platform's text stack, and the preview sheet of a greeting's glyphs.
//
// A glyph cell holds one character, white (or in its own colours, for a colour emoji) on
// transparent ground, at the atlas's scale and placement: the ink box centred, fitted into
// 7/8 of the cell. Cells are glyphCellPx square, half the atlas's cells, and sit on one page
// of glyphCellsPerRow columns, as many rows as the greeting needs: 4096 cells fill
// 2048 x 2048 (16 MiB, and a third more for the mip chain).
//
//   drawGlyphCells()           the cells of loadedGreeting (greetingfile.h) into glyphPixels;
//                              one warning line for each character no font draws
//   loadGlyphCells()           glyphPixels as the texture glyphTex (GL)
//   encodeGlyphSheet(png)      a preview as PNG bytes: one cell per distinct character that
//                              falls
#pragma once
#include <cstdint>
#include <vector>

constexpr int32_t glyphCellPx = 32;
constexpr int32_t glyphPageSide = 2048;
constexpr int32_t glyphCellsPerRow = glyphPageSide / glyphCellPx;

// The page (8-bit RGBA, glyphPageSide wide, glyphPageHeight high), null before it is drawn.
extern uint8_t *glyphPixels;
extern int32_t glyphPageHeight;
extern uint32_t glyphTex;
// Whether glyph cell k shows its character in colour (drawn without the disc's tint).
bool glyphInColour(int32_t cell);

void drawGlyphCells();
void loadGlyphCells();
// The sheet of the greeting's distinct characters, in order of first appearance, encoded as a
// PNG of glyphCellPx cells, 16 a row, each as drawn: a code page character its atlas cell
// (from img/fona.png, at half size), any other its glyph cell (drawGlyphCells first). Null
// when made, else why not, in words naming the file at fault.
const char *encodeGlyphSheet(std::vector<uint8_t> &png);

// What a platform's text stack draws (glyphfont_ft.cpp on Linux, _web, _win): one character
// of UTF-8 at an em of emPx pixels (or the nearest size its font has), white with coverage
// alpha or in its colours, as premultiplied RGBA into its own canvas.
struct CharacterImage {
  const uint8_t *pixels;  // width x height, 4 bytes a pixel
  int32_t width, height;
  int32_t x0, y0, x1, y1;  // the ink box, x1 and y1 past its last column and row
  float emPx;              // the em it was drawn at
  bool colour;
};
// False when no font the platform has draws the character.
bool drawCharacter(const char *utf8, int32_t size, float emPx, CharacterImage *image);
