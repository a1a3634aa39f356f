// glyphcells.cpp - the glyph page: each character of the greeting beyond the atlas drawn by
// the platform's text stack and fitted into its cell as the atlas fits its glyphs; its
// texture, and the preview sheet.
#include "glyphcells.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <utf8proc.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx.h"
#include "greetingfile.h"
#include "imagefile.h"
#include "openfile.h"

static const char atlasPath[] = "img/fona.png";

// The em of the atlas's letters in its 64 px cells: DejaVu Sans Bold at the scale that fits
// its largest letter (W) into 56 px. A glyph cell takes the same em at half the size, and
// shrinks a character only when its ink is larger than 7/8 of the cell, as the atlas does.
static const float atlasEmPx = 53.74f;
static const float atlasCellPx = 64.0f;
static const float inkLimit = (float)glyphCellPx * 0.875f;
static const int32_t sheetColumns = 16;

uint8_t *glyphPixels;
int32_t glyphPageHeight;
uint32_t glyphTex;
static bool inColour[maxGreetingCharacters];

bool glyphInColour(int32_t cell) {
  return cell >= 0 && cell < maxGreetingCharacters && inColour[cell];
}

// One glyphCellPx square of straight RGBA, from the premultiplied source: target pixel
// (tx, ty) averages the source area [ox + tx * step, ox + (tx + 1) * step) by the same in y,
// each source pixel weighted by how much of it lies inside.
static void resample(const uint8_t *src, int32_t w, int32_t h, float ox, float oy, float step,
                     uint8_t *cell, size_t cellStride) {
  for (int32_t ty = 0; ty < glyphCellPx; ++ty) {
    float y0 = oy + (float)ty * step, y1 = y0 + step;
    int32_t syFirst = (int32_t)fmaxf(0.0f, floorf(y0)), syEnd = (int32_t)fminf((float)h, ceilf(y1));
    for (int32_t tx = 0; tx < glyphCellPx; ++tx) {
      float x0 = ox + (float)tx * step, x1 = x0 + step;
      int32_t sxFirst = (int32_t)fmaxf(0.0f, floorf(x0));
      int32_t sxEnd = (int32_t)fminf((float)w, ceilf(x1));
      float sum[4] = {0, 0, 0, 0};
      for (int32_t sy = syFirst; sy < syEnd; ++sy) {
        float wy = fminf(y1, (float)sy + 1.0f) - fmaxf(y0, (float)sy);
        const uint8_t *p = src + ((size_t)sy * (size_t)w + (size_t)sxFirst) * 4;
        for (int32_t sx = sxFirst; sx < sxEnd; ++sx, p += 4) {
          float weight = wy * (fminf(x1, (float)sx + 1.0f) - fmaxf(x0, (float)sx));
          for (int c = 0; c < 4; ++c) sum[c] += weight * (float)p[c];
        }
      }
      uint8_t *out = cell + (size_t)ty * cellStride + (size_t)tx * 4;
      float alpha = sum[3] / (step * step);
      if (alpha < 0.5f) continue;
      for (int c = 0; c < 3; ++c) out[c] = (uint8_t)lrintf(fminf(255.0f, sum[c] / sum[3] * 255.0f));
      out[3] = (uint8_t)lrintf(fminf(255.0f, alpha));
    }
  }
}

// The character's ink box, at the atlas's scale (smaller if it would not fit), centred in
// the cell.
static void fitCharacter(const CharacterImage &image, uint8_t *cell) {
  float w = (float)(image.x1 - image.x0), h = (float)(image.y1 - image.y0);
  if (w <= 0 || h <= 0) return;
  float scale = (float)glyphCellPx / atlasCellPx * atlasEmPx / image.emPx;
  if (fmaxf(w, h) * scale > inkLimit) scale = inkLimit / fmaxf(w, h);
  float step = 1.0f / scale, half = (float)glyphCellPx * 0.5f * step;
  resample(image.pixels, image.width, image.height, (float)(image.x0 + image.x1) * 0.5f - half,
           (float)(image.y0 + image.y1) * 0.5f - half, step, cell, (size_t)glyphPageSide * 4);
}

static uint8_t *cellPixels(int32_t cell) {
  size_t x = (size_t)(cell % glyphCellsPerRow) * glyphCellPx;
  size_t y = (size_t)(cell / glyphCellsPerRow) * glyphCellPx;
  return glyphPixels + (y * glyphPageSide + x) * 4;
}

void drawGlyphCells() {
  free(glyphPixels);
  glyphPixels = nullptr;
  glyphPageHeight = 0;
  memset(inColour, 0, sizeof inColour);
  const DecodedGreeting *g = loadedGreeting;
  if (!g || g->glyphCount == 0) return;
  int32_t rows = (g->glyphCount + glyphCellsPerRow - 1) / glyphCellsPerRow;
  glyphPixels = (uint8_t *)calloc((size_t)glyphPageSide * (size_t)(rows * glyphCellPx), 4);
  if (!glyphPixels) {
    fputs("glyph cells: out of memory; the greeting's other characters fall without a face\n",
          stderr);
    return;
  }
  glyphPageHeight = rows * glyphCellPx;
  for (int32_t i = 0; i < g->characterCount; ++i) {
    const GreetingCharacter &c = g->characters[i];
    if (c.glyph == 0) continue;
    CharacterImage image;
    if (drawCharacter(g->text + c.start, c.size, atlasEmPx, &image)) {
      inColour[c.glyph - 1] = image.colour;
      fitCharacter(image, cellPixels(c.glyph - 1));
      continue;
    }
    utf8proc_int32_t first = 0;
    utf8proc_iterate((const utf8proc_uint8_t *)g->text + c.start, c.size, &first);
    fprintf(stderr,
            "\"%.*s\" (U+%04X): no font draws this character; its discs fall without a face\n",
            (int)c.size, g->text + c.start, (unsigned)first);
  }
}

void loadGlyphCells() {
  if (!glyphPixels) return;
  gl.genTextures(1, &glyphTex);
  gl.bindTexture(GL_TEXTURE_2D, glyphTex);
  uploadPixels("glyph cells", glyphPixels, glyphPageSide, glyphPageHeight, 1);
}

// The atlas cell of code, at half its size, into a sheet cell.
static void atlasCell(const uint8_t *premultiplied, int32_t side, int32_t code, uint8_t *cell,
                      size_t stride) {
  float cellSide = (float)side / 16.0f;
  resample(premultiplied, side, side, (float)(code & 15) * cellSide, (float)(code >> 4) * cellSide,
           cellSide / (float)glyphCellPx, cell, stride);
}

// stb's writer hands the PNG over in pieces.
static void appendBytes(void *context, void *data, int size) {
  auto *png = static_cast<std::vector<uint8_t> *>(context);
  const uint8_t *bytes = static_cast<const uint8_t *>(data);
  png->insert(png->end(), bytes, bytes + size);
}

const char *encodeGlyphSheet(std::vector<uint8_t> &png) {
  // What falls, in order of first appearance: the greeting's distinct characters, or the
  // codes of the built-in greeting.
  static int32_t codes[maxGreetingCharacters], glyphs[maxGreetingCharacters];
  int32_t count = 0;
  if (loadedGreeting) {
    for (; count < loadedGreeting->characterCount; ++count) {
      codes[count] = loadedGreeting->characters[count].code;
      glyphs[count] = loadedGreeting->characters[count].glyph;
    }
  } else {
    bool seen[256] = {};
    for (const unsigned char *p = (const unsigned char *)greetingText; *p; ++p)
      if (*p != ' ' && !seen[*p]) seen[*p] = true, codes[count] = *p, glyphs[count++] = 0;
  }
  int64_t atlasBytes = 0;
  FileRefusal refusal = FileRefusal::None;
  FILE *atlasFile = openRegularFile(atlasPath, &atlasBytes, &refusal);
  if (!atlasFile)
    return refusal == FileRefusal::Missing
               ? "img/fona.png, the glyph atlas, is missing (run ruvo from the folder that holds "
                 "snd/ and img/)"
               : "img/fona.png, the glyph atlas, cannot be read";
  fclose(atlasFile);
  int w = 0, h = 0;
  uint8_t *atlas = decodeImage(atlasPath, &w, &h);
  if (!atlas || w != h) {
    stbi_image_free(atlas);
    return "img/fona.png, the glyph atlas, cannot be decoded";
  }
  for (size_t i = 0; i < (size_t)w * (size_t)h * 4; i += 4)
    for (int c = 0; c < 3; ++c) atlas[i + c] = (uint8_t)(atlas[i + c] * atlas[i + 3] / 255);
  int32_t sheetWidth = sheetColumns * glyphCellPx;
  int32_t sheetHeight = (count + sheetColumns - 1) / sheetColumns * glyphCellPx;
  size_t stride = (size_t)sheetWidth * 4;
  uint8_t *sheet = (uint8_t *)calloc(stride, (size_t)sheetHeight);
  for (int32_t i = 0; sheet && i < count; ++i) {
    uint8_t *cell = sheet + (size_t)(i / sheetColumns * glyphCellPx) * stride +
                    (size_t)(i % sheetColumns * glyphCellPx) * 4;
    if (glyphs[i] == 0) {
      atlasCell(atlas, w, codes[i], cell, stride);
    } else if (glyphPixels) {
      const uint8_t *from = cellPixels(glyphs[i] - 1);
      for (int32_t y = 0; y < glyphCellPx; ++y)
        memcpy(cell + (size_t)y * stride, from + (size_t)y * glyphPageSide * 4,
               (size_t)glyphCellPx * 4);
    }
  }
  png.clear();
  bool encoded = sheet && stbi_write_png_to_func(appendBytes, &png, sheetWidth, sheetHeight, 4,
                                                 sheet, (int)stride) != 0;
  free(sheet);
  stbi_image_free(atlas);
  return encoded ? nullptr : strerror(ENOMEM);
}
