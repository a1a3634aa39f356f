// softraster.cpp - triangles into the frame, as Mesa's software rasteriser fills them: corners
// snapped to 1/256 pixel, a pixel drawn when its centre is inside (on an edge only for left
// and bottom edges, so triangles sharing an edge never both draw a pixel), texture
// coordinates interpolated across the triangle, the colour rounded to 8 bits and blended in
// 8-bit arithmetic.
#include <cmath>
#include <cstdint>

#include "softstate.h"
#include "softsample.h"

// Corner positions are fixed point with 8 fraction bits.
constexpr float subpixels = 256.0f;
// Corners farther out than this are not drawn: the edge products must fit 64 bits.
constexpr float positionLimit = 524288.0f;

static int64_t floorDivide(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// One edge, as a function of the pixel: inside where c - d * column >= 0 on the row whose
// value is c; c grows by e from one row to the next.
struct Edge {
  int64_t c, d, e;
};

// Edge from a to b of a triangle turned so that its interior is where every edge function is
// positive; a pixel centre exactly on the edge counts only on a left or bottom edge.
static Edge makeEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t firstRow) {
  int64_t dx = bx - ax, dy = by - ay;
  // Value at column 0 of firstRow: dx * (py - ay) - dy * (px - ax).
  int64_t c = dx * (firstRow * 256 - ay) + dy * ax;
  bool left = dy < 0, bottom = dy == 0 && dx < 0;
  if (!left && !bottom) c -= 1;
  return {c, dy * 256, dx * 256};
}

// x * y / 255 for bytes, rounded, as Mesa's fixed-point product takes it.
static inline int32_t timesUnit(int32_t x, int32_t y) {
  int32_t xy = x * y;
  return (xy + (xy >> 8) + 128) >> 8;
}

// A colour byte over the frame's by the source alpha: the two products added, saturated.
static inline uint8_t blendByte(int32_t dst, int32_t src, int32_t alpha) {
  int32_t sum = timesUnit(src, alpha) + timesUnit(dst, 255 - alpha);
  return (uint8_t)(sum > 255 ? 255 : sum);
}

// A 0..1 value as a byte, halves rounded up.
static inline uint8_t toByte(float v) {
  float scaled = v * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return (uint8_t)(scaled + 0.5f);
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

// An attribute's plane: value a0 + dadx * column + dady * row at a pixel's centre.
struct Plane {
  float a0, dadx, dady;
};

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

void paintTriangle(const SoftVertex &a, const SoftVertex &b, const SoftVertex &c,
                   const SoftPaint &paint) {
  const SoftVertex v[3] = {a, b, c};
  int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    if (!(fabsf(v[i].x) < positionLimit && fabsf(v[i].y) < positionLimit)) return;
    x[i] = lrintf((v[i].x - 0.5f) * subpixels);
    y[i] = lrintf((v[i].y - 0.5f) * subpixels);
  }
  int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0) return;
  // Order the corners so that the interior lies on the positive side of every edge.
  int i1 = 1, i2 = 2;
  if (area < 0) {
    i1 = 2;
    i2 = 1;
  }
  int64_t minY = y[0] < y[1] ? (y[0] < y[2] ? y[0] : y[2]) : (y[1] < y[2] ? y[1] : y[2]);
  int64_t maxY = y[0] > y[1] ? (y[0] > y[2] ? y[0] : y[2]) : (y[1] > y[2] ? y[1] : y[2]);
  int64_t minX = x[0] < x[1] ? (x[0] < x[2] ? x[0] : x[2]) : (x[1] < x[2] ? x[1] : x[2]);
  int64_t maxX = x[0] > x[1] ? (x[0] > x[2] ? x[0] : x[2]) : (x[1] > x[2] ? x[1] : x[2]);
  int64_t firstRow = -floorDivide(-minY, 256), lastRow = floorDivide(maxY, 256);
  int64_t firstColumn = -floorDivide(-minX, 256), lastColumn = floorDivide(maxX, 256);
  if (firstRow < 0) firstRow = 0;
  if (lastRow > softHeight - 1) lastRow = softHeight - 1;
  if (firstColumn < 0) firstColumn = 0;
  if (lastColumn > softWidth - 1) lastColumn = softWidth - 1;
  if (firstRow > lastRow || firstColumn > lastColumn) return;

  const int order[3] = {0, i1, i2};
  Edge edges[3];
  for (int k = 0; k < 3; ++k) {
    int p = order[k], q = order[(k + 1) % 3];
    edges[k] = makeEdge(x[p], y[p], x[q], y[q], firstRow);
  }

  SampleSetup sampling;
  Plane sPlane{}, tPlane{};
  uint8_t flat[4];
  if (paint.texture) {
    float oneOverArea =
        1.0f / ((v[0].x - v[1].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[0].y - v[1].y));
    const float s[3] = {v[0].s, v[1].s, v[2].s}, t[3] = {v[0].t, v[1].t, v[2].t};
    sPlane = makePlane(v, s, oneOverArea);
    tPlane = makePlane(v, t, oneOverArea);
    sampling = setupSampling(*paint.texture, paint.levelCount, sPlane.dadx, sPlane.dady,
                             tPlane.dadx, tPlane.dady);
  } else {
    for (int k = 0; k < 4; ++k) flat[k] = toByte(paint.colour[k]);
  }

  for (int64_t row = firstRow; row <= lastRow; ++row) {
    int64_t from = firstColumn, to = lastColumn;
    for (Edge &edge : edges) {
      if (edge.d > 0) {
        int64_t limit = floorDivide(edge.c, edge.d);
        if (limit < to) to = limit;
      } else if (edge.d < 0) {
        int64_t limit = -floorDivide(edge.c, -edge.d);
        if (limit > from) from = limit;
      } else if (edge.c < 0) {
        to = -1;
      }
      edge.c += edge.e;
    }
    uint8_t *pixel = softPixels + ((size_t)row * softWidth + (size_t)from) * 3;
    for (int64_t column = from; column <= to; ++column, pixel += 3) {
      if (!paint.texture) {
        putPixel(pixel, flat, paint.blend);
        continue;
      }
      float fc = (float)column, fr = (float)row;
      float s = sPlane.a0 + sPlane.dadx * fc + sPlane.dady * fr;
      float t = tPlane.a0 + tPlane.dadx * fc + tPlane.dady * fr;
      float texel[4];
      sampleTexture(sampling, s, t, texel);
      uint8_t src[4];
      for (int k = 0; k < 4; ++k) src[k] = toByte(texel[k] * paint.colour[k]);
      putPixel(pixel, src, paint.blend);
    }
  }
}
