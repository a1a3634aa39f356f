// mipmap.cpp - uploadTexture: decodes an image, uploads it and a full mip chain built from
// summed-area tables, and sets the texture's filters and wrap mode (uploadPixels: the same
// for pixels already in memory).
#include <stb_image.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "gfx.h"
#include "imagefile.h"

static void noStep() {}
void (*betweenUploadSteps)() = noStep;

// The analyser cannot tie n to w * h and takes the tables for empty when w and h are not;
// stb_image never decodes an image with a zero side.
// NOLINTBEGIN(clang-analyzer-unix.Malloc)

// The summed-area table of channel c: sums[y * w + x] is the sum of the channel over columns
// 0..x and rows 0..y, built in one row-major pass with a running row sum. The sums are
// unsigned and wrap: a block's sum taken from four of them is still exact, because no block
// holds more than 255 x imagePixelLimit < 2^32.
static void buildSums(const uint8_t *pixels, size_t w, size_t h, size_t c, uint32_t *sums) {
  for (size_t y = 0; y < h; ++y) {
    const uint8_t *p = pixels + y * w * 4 + c;
    uint32_t *row = sums + y * w;
    const uint32_t *above = y > 0 ? row - w : nullptr;
    uint32_t run = 0;
    for (size_t x = 0; x < w; ++x, p += 4) {
      run += *p;
      row[x] = (above ? above[x] : 0) + run;
    }
  }
}

// Table value at (x, y); -1 on either axis stands for "before the first column or row".
static uint32_t sumAt(const uint32_t *table, size_t w, long x, long y) {
  if (x < 0 || y < 0) return 0;
  return table[(size_t)y * w + (size_t)x];
}
// NOLINTEND(clang-analyzer-unix.Malloc)

// Channel c of one lw x lh level: each texel averages its bw x bh block of level-0 pixels
// without the block's first column and first row. A block one pixel wide (or high) would have
// no column (row) left, so there the block's only column (row) is used instead; this only
// happens for images one pixel wide or high.
static void buildLevelChannel(const uint32_t *sums, size_t w, size_t h, size_t lw, size_t lh,
                              size_t c, uint8_t *out) {
  long bw = (long)(w / lw), bh = (long)(h / lh);
  for (size_t j = 0; j < lh; ++j) {
    for (size_t i = 0; i < lw; ++i) {
      long x0 = (long)i * bw, y0 = (long)j * bh;
      long x1 = x0 + bw - 1, y1 = y0 + bh - 1;
      if (bw == 1) --x0;
      if (bh == 1) --y0;
      uint32_t divisor = (uint32_t)(x1 - x0) * (uint32_t)(y1 - y0);
      uint32_t sum = sumAt(sums, w, x1, y1) - sumAt(sums, w, x1, y0) - sumAt(sums, w, x0, y1) +
                     sumAt(sums, w, x0, y0);
      out[(j * lw + i) * 4 + c] = (uint8_t)(sum / divisor);
    }
  }
}

static size_t halved(size_t side) { return side / 2 ? side / 2 : 1; }

// Texels of levels 1 up to 1 x 1 together.
static size_t chainTexels(size_t w, size_t h) {
  size_t total = 0;
  for (size_t lw = w, lh = h; lw > 1 || lh > 1; total += lw * lh) {
    lw = halved(lw);
    lh = halved(lh);
  }
  return total;
}

// Levels 1 up to 1 x 1, each from the level-0 tables, into `levels` (one after another, 32
// bits a texel). The work area holds one channel's table at a time: 4 bytes a pixel.
static void buildMipChain(const uint8_t *pixels, size_t w, size_t h, uint32_t *sums,
                          uint8_t *levels) {
  for (size_t c = 0; c < 4; ++c) {
    buildSums(pixels, w, h, c, sums);
    uint8_t *out = levels;
    for (size_t lw = w, lh = h; lw > 1 || lh > 1; out += lw * lh * 4) {
      lw = halved(lw);
      lh = halved(lh);
      buildLevelChannel(sums, w, h, lw, lh, c, out);
    }
    betweenUploadSteps();
  }
  // A texel whose mean alpha is 0 carries no colour.
  uint8_t *end = levels + chainTexels(w, h) * 4;
  for (uint8_t *texel = levels; texel < end; texel += 4)
    if (texel[3] == 0) memset(texel, 0, 4);
}

void uploadPixels(const char *name, uint8_t *pixels, int w, int h, int clamp) {
  size_t n = (size_t)w * (size_t)h;
  // The work area is made before any GL call, so that an image it cannot be made for is left
  // like one that failed to decode: a texture without an image, drawn in plain colour.
  size_t levelBytes = chainTexels((size_t)w, (size_t)h) * 4;
  uint8_t *work = (uint8_t *)malloc(n * sizeof(uint32_t) + levelBytes);
  if (!work) {
    reportUnusableImage(name, "out of memory");
    return;
  }
  uint32_t *sums = (uint32_t *)work;
  uint8_t *levels = work + n * sizeof(uint32_t);

  // Transparent pixels carry no colour, so they cannot bleed into the averages.
  for (size_t i = 0; i < n; ++i)
    if (pixels[i * 4 + 3] == 0) memset(pixels + i * 4, 0, 4);
  gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);

  buildMipChain(pixels, (size_t)w, (size_t)h, sums, levels);
  uint8_t *level = levels;
  size_t lw = (size_t)w, lh = (size_t)h;
  for (GLint index = 1; lw > 1 || lh > 1; ++index, level += lw * lh * 4) {
    lw = halved(lw);
    lh = halved(lh);
    gl.texImage2D(GL_TEXTURE_2D, index, GL_RGBA, (GLsizei)lw, (GLsizei)lh, 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, level);
  }
  free(work);

  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLfloat wrap = clamp ? (GLfloat)GL_CLAMP : (GLfloat)GL_REPEAT;
  gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void uploadTexture(const char *fileName, int clamp) {
  int w = 0, h = 0;
  uint8_t *pixels = decodeImage(fileName, &w, &h);
  betweenUploadSteps();
  // stb_image hands back a buffer for some files that claim no rows or no columns (a Radiance
  // file with a zero width); an image without pixels is as undecodable as no image at all.
  if (pixels && w > 0 && h > 0) uploadPixels(fileName, pixels, w, h, clamp);
  stbi_image_free(pixels);
}
