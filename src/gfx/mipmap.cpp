// mipmap.cpp - uploadTexture: decodes an image, uploads it and a full mip chain built from
// summed-area tables, and sets the texture's filters and wrap mode.
#include <stb_image.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "gfx.h"

// 255 x pixels must stay below 2^31 for 32-bit table sums; larger images get 64-bit sums,
// which give the same averages.
static const size_t narrowSumPixelLimit = 8421504;

// The analyser cannot tie n to w * h and takes the tables for empty when w and h are not;
// stb_image never decodes an image with a zero side.
// NOLINTBEGIN(clang-analyzer-unix.Malloc)

// Summed-area tables of the four channels: sums[c][y * w + x] is the sum of channel c over
// columns 0..x and rows 0..y, built in one row-major pass with a running row sum (kept in
// four plain variables, so that the compiler keeps them in registers).
template <typename Sum>
static void buildSums(const uint8_t *pixels, size_t w, size_t h, Sum *sums) {
  size_t n = w * h;
  for (size_t y = 0; y < h; ++y) {
    const uint8_t *p = pixels + y * w * 4;
    Sum *s0 = sums + y * w, *s1 = s0 + n, *s2 = s1 + n, *s3 = s2 + n;
    Sum r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    const ptrdiff_t up = -(ptrdiff_t)w;  // the same column one row above
    for (size_t x = 0; x < w; ++x, p += 4) {
      r0 += p[0];
      r1 += p[1];
      r2 += p[2];
      r3 += p[3];
      s0[x] = (y > 0 ? s0[(ptrdiff_t)x + up] : 0) + r0;
      s1[x] = (y > 0 ? s1[(ptrdiff_t)x + up] : 0) + r1;
      s2[x] = (y > 0 ? s2[(ptrdiff_t)x + up] : 0) + r2;
      s3[x] = (y > 0 ? s3[(ptrdiff_t)x + up] : 0) + r3;
    }
  }
}

// Table value at (x, y); -1 on either axis stands for "before the first column or row".
template <typename Sum>
static Sum sumAt(const Sum *table, size_t w, long x, long y) {
  if (x < 0 || y < 0) return 0;
  return table[(size_t)y * w + (size_t)x];
}
// NOLINTEND(clang-analyzer-unix.Malloc)

// One lw x lh level: each texel averages its bw x bh block of level-0 pixels without the
// block's first column and first row. A block one pixel wide (or high) would have no column
// (row) left, so there the block's only column (row) is used instead; this only happens for
// images one pixel wide or high.
template <typename Sum>
static void buildLevel(const Sum *sums, size_t w, size_t h, size_t lw, size_t lh, uint8_t *out) {
  size_t n = w * h;
  long bw = (long)(w / lw), bh = (long)(h / lh);
  for (size_t j = 0; j < lh; ++j) {
    for (size_t i = 0; i < lw; ++i) {
      long x0 = (long)i * bw, y0 = (long)j * bh;
      long x1 = x0 + bw - 1, y1 = y0 + bh - 1;
      if (bw == 1) --x0;
      if (bh == 1) --y0;
      Sum divisor = (Sum)(x1 - x0) * (Sum)(y1 - y0);
      Sum avg[4];
      for (size_t c = 0; c < 4; ++c) {
        const Sum *s = sums + c * n;
        Sum sum =
            sumAt(s, w, x1, y1) - sumAt(s, w, x1, y0) - sumAt(s, w, x0, y1) + sumAt(s, w, x0, y0);
        avg[c] = sum / divisor;
      }
      uint8_t *texel = out + (j * lw + i) * 4;
      for (size_t c = 0; c < 4; ++c) texel[c] = avg[3] == 0 ? 0 : (uint8_t)avg[c];
    }
  }
}

// Levels 1 up to 1 x 1, each from the level-0 tables. The work area is plane 0 (the level
// being built, 32 bits a texel) followed by the four tables.
template <typename Sum>
static void uploadMipChain(const uint8_t *pixels, size_t w, size_t h) {
  size_t n = w * h;
  // Plane 0 is padded to a whole number of sums, so that 64-bit tables stay aligned when the
  // pixel count is odd.
  size_t plane0 = (n * 4 + sizeof(Sum) - 1) / sizeof(Sum) * sizeof(Sum);
  uint8_t *work = (uint8_t *)malloc(plane0 + n * 4 * sizeof(Sum));
  if (!work) abort();
  memset(work, 0, n * 4);
  Sum *sums = (Sum *)(work + plane0);
  buildSums(pixels, w, h, sums);
  size_t lw = w, lh = h;
  for (GLint level = 1; lw > 1 || lh > 1; ++level) {
    lw = lw / 2 ? lw / 2 : 1;
    lh = lh / 2 ? lh / 2 : 1;
    buildLevel(sums, w, h, lw, lh, work);
    gl.texImage2D(GL_TEXTURE_2D, level, GL_RGBA, (GLsizei)lw, (GLsizei)lh, 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, work);
  }
  free(work);
}

void uploadTexture(const char *fileName, int clamp) {
  int w = 0, h = 0, channels = 0;
  uint8_t *pixels = stbi_load(fileName, &w, &h, &channels, 4);
  // stb_image hands back a buffer for some files that claim no rows or no columns (a Radiance
  // file with a zero width); an image without pixels is as undecodable as no image at all.
  if (!pixels || w <= 0 || h <= 0) {
    stbi_image_free(pixels);
    return;
  }
  size_t n = (size_t)w * (size_t)h;

  // Transparent pixels carry no colour, so they cannot bleed into the averages.
  for (size_t i = 0; i < n; ++i)
    if (pixels[i * 4 + 3] == 0) memset(pixels + i * 4, 0, 4);
  gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);

  if (n <= narrowSumPixelLimit)
    uploadMipChain<int32_t>(pixels, (size_t)w, (size_t)h);
  else
    uploadMipChain<int64_t>(pixels, (size_t)w, (size_t)h);

  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  stbi_image_free(pixels);

  GLfloat wrap = clamp ? (GLfloat)GL_CLAMP : (GLfloat)GL_REPEAT;
  gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}
