// softspans.cpp - the loops that colour a triangle's pixels (softspans.h), in Mesa's 8-bit
// arithmetic: the colour rounded to bytes, halves up, then each channel blended as
// src x alpha + dst x (255 - alpha), both products divided by 255 with rounding.
#include "softspans.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>

// x * y / 255 for bytes, rounded, as Mesa's fixed-point product takes it.
static inline uint32_t timesUnit(uint32_t x, uint32_t y) {
  uint32_t xy = x * y;
  return (xy + (xy >> 8) + 128) >> 8;
}

// timesUnit(255, x) is x and timesUnit grows with each factor, so a blend never passes 255.
static inline uint8_t blendByte(uint32_t dst, uint32_t src, uint32_t alpha) {
  return (uint8_t)(timesUnit(src, alpha) + timesUnit(dst, 255 - alpha));
}

// timesUnit of every pair of bytes, made on first use: [y][x].
static uint8_t unitProducts[256][256];
static bool unitProductsReady;

static const uint8_t *timesUnitRow(uint32_t y) {
  if (!unitProductsReady) {
    for (uint32_t b = 0; b < 256; ++b)
      for (uint32_t a = 0; a < 256; ++a) unitProducts[b][a] = (uint8_t)timesUnit(a, b);
    unitProductsReady = true;
  }
  return unitProducts[y];
}

// A 0..1 value as a byte, halves rounded up.
static inline uint8_t toByte(float v) {
  float scaled = v * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  // Positive here, so truncating after adding a half rounds halves up.
  return (uint8_t)(scaled + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}

static inline void putPixel(uint8_t *pixel, const uint8_t src[4], bool blend) {
  if (!blend) {
    pixel[0] = src[0];
    pixel[1] = src[1];
    pixel[2] = src[2];
    return;
  }
  for (int c = 0; c < 3; ++c) pixel[c] = blendByte(pixel[c], src[c], src[3]);
}

static uint8_t *pixelAt(int32_t row, int32_t column) {
  return softPixels + ((size_t)row * softWidth + (size_t)column) * 3;
}

static void flatSpan(const SpanPaint &span, int32_t row, int32_t from, int32_t to) {
  uint8_t *pixel = pixelAt(row, from);
  for (int32_t column = from; column <= to; ++column, pixel += 3) putPixel(pixel, span.flat, false);
}

// A flat colour blended: the source's share is the same for every pixel, the frame's is
// looked up.
static void flatBlendSpan(const SpanPaint &span, int32_t row, int32_t from, int32_t to) {
  uint8_t *pixel = pixelAt(row, from);
  const uint8_t *rest = span.frameShare, *share = span.flatShare;
  for (int32_t column = from; column <= to; ++column, pixel += 3) {
    pixel[0] = (uint8_t)(share[0] + rest[pixel[0]]);
    pixel[1] = (uint8_t)(share[1] + rest[pixel[1]]);
    pixel[2] = (uint8_t)(share[2] + rest[pixel[2]]);
  }
}

static void sampledSpan(const SpanPaint &span, int32_t row, int32_t from, int32_t to) {
  uint8_t *pixel = pixelAt(row, from);
  const float fr = (float)row;
  for (int32_t column = from; column <= to; ++column, pixel += 3) {
    float fc = (float)column;
    float s = span.s.a0 + span.s.dadx * fc + span.s.dady * fr;
    float t = span.t.a0 + span.t.dadx * fc + span.t.dady * fr;
    float texel[4];
    sampleTexture(span.sampling, s, t, texel);
    uint8_t src[4];
    for (int k = 0; k < 4; ++k) src[k] = toByte(texel[k] * span.colour[k]);
    putPixel(pixel, src, span.blend);
  }
}

// The magnified, clamped image: along a row only s changes and down a column only t, so each
// column's texel and weights are worked out once per triangle, each row's once per row, as
// the sampler would for the pixel. The four channels of a pixel go through SSE2's 16-bit
// lanes together: a texel byte as byte x 256, each lerp a product's high half with weights
// to 1/65536, so the filtered value keeps 8 bits below the byte.
static int32_t columnTexel[softWidth];
alignas(16) static uint16_t columnWeights[softWidth][8];  // left texel's four, right's four

static uint16_t weight16(float w) {
  float scaled = w * 65536.0f + 0.5f;
  return (uint16_t)(scaled >= 65535.0f ? 65535.0f : scaled);
}

// The first texel (in the rim-included image) and the weights of it and the next, of a
// clamped coordinate on a side of `size` texels.
static void clampedFootprint(float coordinate, int32_t size, int32_t *texel, uint16_t *first,
                             uint16_t *second) {
  float u = clampUnit(coordinate) * (float)size - 0.5f;
  float floor = floorf(u);
  *texel = (int32_t)floor + 1;
  *first = weight16(1.0f - (u - floor));
  *second = weight16(u - floor);
}

// x * y / 255 in each 16-bit lane, rounded as timesUnit.
static inline __m128i timesUnitLanes(__m128i x, __m128i y) {
  __m128i xy = _mm_mullo_epi16(x, y);
  xy = _mm_add_epi16(_mm_add_epi16(xy, _mm_srli_epi16(xy, 8)), _mm_set1_epi16(128));
  return _mm_srli_epi16(xy, 8);
}

// One row of the image: its texel rows, weights and the lanes' constants.
struct ImageRow {
  const uint8_t *upper, *lower, *shown;
  __m128i upperWeight, lowerWeight, scale;
};

static bool footprintShown(const ImageRow &row, int32_t i) {
  uint16_t pairs;
  memcpy(&pairs, row.shown + (i >> 3), 2);
  return ((pairs >> (i & 7)) & 3) != 0;
}

// The filtered texel of a column, each channel as byte x 256, in the lanes of one half
// (the low half's sum is in the low half).
static inline __m128i filteredAt(const ImageRow &row, int32_t column) {
  const __m128i zero = _mm_setzero_si128();
  const int32_t i = columnTexel[column];
  // Texels i and i + 1 of both rows, each byte as byte x 256.
  __m128i top = _mm_unpacklo_epi8(zero, _mm_loadl_epi64((const __m128i *)(row.upper + i * 4)));
  __m128i bottom = _mm_unpacklo_epi8(zero, _mm_loadl_epi64((const __m128i *)(row.lower + i * 4)));
  __m128i down = _mm_add_epi16(_mm_mulhi_epu16(top, row.upperWeight),
                               _mm_mulhi_epu16(bottom, row.lowerWeight));
  return _mm_mulhi_epu16(down, _mm_load_si128((const __m128i *)columnWeights[column]));
}

static inline uint64_t threeBytes(const uint8_t *pixel) {
  uint16_t redGreen;
  memcpy(&redGreen, pixel, 2);
  return (uint64_t)redGreen | (uint64_t)pixel[2] << 16;
}

static inline void putThreeBytes(uint8_t *pixel, uint64_t bytes) {
  const uint16_t redGreen = (uint16_t)bytes;
  memcpy(pixel, &redGreen, 2);
  pixel[2] = (uint8_t)(bytes >> 16);
}

// Two pixels at once, columns a and b at pixelA and pixelB (the same pixel twice for the
// last of an odd span): one in each half of the lanes. Each pixel's three bytes are read and
// written alone, so that no access spans two pixels.
static inline void blendPair(const ImageRow &row, int32_t a, int32_t b, uint8_t *pixelA,
                             uint8_t *pixelB) {
  const __m128i acrossA = filteredAt(row, a), acrossB = filteredAt(row, b);
  const __m128i filtered =
      _mm_add_epi16(_mm_unpacklo_epi64(acrossA, acrossB), _mm_unpackhi_epi64(acrossA, acrossB));
  // Times the colour, then the byte, halves up: half a byte, and two units more for the
  // halves the three products dropped.
  const __m128i src =
      _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(filtered, row.scale), _mm_set1_epi16(130)), 8);
  // Each pixel's alpha in its colour lanes, none in its fourth: a clear source leaves the
  // frame's byte as it is.
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphas =
      _mm_and_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff), colourLanes);
  const __m128i rests = _mm_sub_epi16(_mm_and_si128(colourLanes, _mm_set1_epi16(255)), alphas);
  const __m128i dst = _mm_unpacklo_epi8(
      _mm_cvtsi64_si128((long long)(threeBytes(pixelA) | threeBytes(pixelB) << 32)),
      _mm_setzero_si128());
  const __m128i sum = _mm_add_epi16(timesUnitLanes(src, alphas), timesUnitLanes(dst, rests));
  const uint64_t bytes = (uint64_t)_mm_cvtsi128_si64(_mm_packus_epi16(sum, sum));
  putThreeBytes(pixelB, bytes >> 32);
  putThreeBytes(pixelA, bytes);
}

static void imageSpan(const SpanPaint &span, int32_t row, int32_t from, int32_t to) {
  const SoftLevel &level = *span.sampling.level;
  int32_t texelRow;
  uint16_t above, below;
  clampedFootprint(span.t.a0 + span.t.dady * (float)row, level.height, &texelRow, &above, &below);
  ImageRow image;
  image.upper = level.texels + (size_t)texelRow * (size_t)level.stride * 4;
  image.lower = image.upper + (size_t)level.stride * 4;
  image.shown = level.shownPairs + (size_t)texelRow * (size_t)level.maskBytes;
  image.upperWeight = _mm_set1_epi16((short)above);
  image.lowerWeight = _mm_set1_epi16((short)below);
  const __m128i scale = _mm_loadl_epi64((const __m128i *)span.colourScale);
  image.scale = _mm_unpacklo_epi64(scale, scale);
  uint8_t *pixel = pixelAt(row, from);
  int32_t column = from;
  for (; column < to; column += 2, pixel += 6) {
    // Pairs whose footprints are all clear are skipped.
    if (!footprintShown(image, columnTexel[column]) &&
        !footprintShown(image, columnTexel[column + 1]))
      continue;
    blendPair(image, column, column + 1, pixel, pixel + 3);
  }
  if (column == to && footprintShown(image, columnTexel[column]))
    blendPair(image, column, column, pixel, pixel);
}

static Plane makePlane(const SoftVertex *v, const float *values, float oneOverArea) {
  float dx01 = v[0].x - v[1].x, dy01 = v[0].y - v[1].y;
  float dx20 = v[2].x - v[0].x, dy20 = v[2].y - v[0].y;
  float da01 = values[0] - values[1], da20 = values[2] - values[0];
  Plane p;
  p.dadx = (da01 * dy20 - dy01 * da20) * oneOverArea;
  p.dady = (da20 * dx01 - dx20 * da01) * oneOverArea;
  p.a0 = values[0] - (p.dadx * (v[0].x - 0.5f) + p.dady * (v[0].y - 0.5f));
  return p;
}

SpanLoop prepareSpans(SpanPaint &span, const SoftVertex *v, const SoftPaint &paint,
                      int32_t firstColumn, int32_t lastColumn) {
  span.blend = paint.blend;
  for (int k = 0; k < 4; ++k) span.colour[k] = paint.colour[k];
  if (!paint.texture) {
    for (int k = 0; k < 4; ++k) span.flat[k] = toByte(paint.colour[k]);
    if (!span.blend) return flatSpan;
    if (span.flat[3] == 0) return nullptr;
    span.frameShare = timesUnitRow(255 - span.flat[3]);
    for (int c = 0; c < 3; ++c) span.flatShare[c] = (uint8_t)timesUnit(span.flat[c], span.flat[3]);
    return flatBlendSpan;
  }
  float oneOverArea =
      1.0f / ((v[0].x - v[1].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[0].y - v[1].y));
  const float s[3] = {v[0].s, v[1].s, v[2].s}, t[3] = {v[0].t, v[1].t, v[2].t};
  span.s = makePlane(v, s, oneOverArea);
  span.t = makePlane(v, t, oneOverArea);
  span.sampling = setupSampling(*paint.texture, paint.levelCount, span.s.dadx, span.s.dady,
                                span.t.dadx, span.t.dady);
  const SoftTexture &texture = *paint.texture;
  bool image = span.blend && span.sampling.filter == GL_LINEAR && !span.sampling.next &&
               texture.wrapS == GL_CLAMP && texture.wrapT == GL_CLAMP && span.s.dady == 0.0f &&
               span.t.dadx == 0.0f;
  if (!image) return sampledSpan;
  for (int k = 0; k < 4; ++k) span.colourScale[k] = weight16(paint.colour[k]);
  const SoftLevel &level = *span.sampling.level;
  for (int32_t column = firstColumn; column <= lastColumn; ++column) {
    uint16_t *w = columnWeights[column];
    clampedFootprint(span.s.a0 + span.s.dadx * (float)column, level.width, &columnTexel[column],
                     &w[0], &w[4]);
    w[1] = w[2] = w[3] = w[0];
    w[5] = w[6] = w[7] = w[4];
  }
  return imageSpan;
}
