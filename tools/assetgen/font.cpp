// font.cpp - loads the font and renders glyphs onto a canvas.
#include "font.h"

#include <cstdio>

bool loadFont(Font &font, const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) {
    fprintf(stderr, "ruvo-assets: cannot open the font %s\n", path.c_str());
    return false;
  }
  unsigned char chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
    font.file.insert(font.file.end(), chunk, chunk + n);
  fclose(f);
  // The parsed info keeps a pointer into font.file, so the whole file is read first; growing the
  // vector afterwards could move the bytes from under it. The empty test comes first because the
  // parser reads the header unchecked.
  if (font.file.empty() || !stbtt_InitFont(&font.info, font.file.data(),
                                           stbtt_GetFontOffsetForIndex(font.file.data(), 0))) {
    fprintf(stderr, "ruvo-assets: %s is not a TrueType font\n", path.c_str());
    return false;
  }
  return true;
}

GlyphBox glyphBox(const Font &font, int codepoint, float scale) {
  int x0, y0, x1, y1;
  if (!stbtt_GetCodepointBox(&font.info, codepoint, &x0, &y0, &x1, &y1)) return {0, 0, 0, 0};
  // Negating y swaps top and bottom: y from -10 to 50 at scale 0.5 gives y0 = -25, y1 = 5.
  return {x0 * scale, -y1 * scale, x1 * scale, -y0 * scale};  // font units have y up
}

void drawGlyph(Canvas &cv, const Font &font, int codepoint, float scale, float cx, float cy,
               Colour c) {
  GlyphBox box = glyphBox(font, codepoint, scale);
  // Place the origin so that the ink box is centred, split into whole pixels and a shift.
  float ox = cx - (box.x0 + box.x1) * 0.5f, oy = cy - (box.y0 + box.y1) * 0.5f;
  // floor keeps the shift in 0..1 even left of the canvas: -0.25 becomes pixel -1 plus 0.75.
  float fx = std::floor(ox), fy = std::floor(oy);
  int w, h, bx, by;
  unsigned char *bitmap = stbtt_GetCodepointBitmapSubpixel(&font.info, scale, scale, ox - fx,
                                                           oy - fy, codepoint, &w, &h, &bx, &by);
  // A glyph without ink, such as a space, yields no bitmap.
  if (!bitmap) return;
  // bx and by lead from the origin's pixel to the bitmap's top left corner.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (bitmap[y * w + x])
        blendPixel(cv, (int)fx + bx + x, (int)fy + by + y, c, bitmap[y * w + x] / 255.0f);
  stbtt_FreeBitmap(bitmap, nullptr);
}
