// softraster.cpp - triangles into the frame, as Mesa's software rasteriser fills them: corners
// snapped to 1/256 pixel, a pixel drawn when its centre is inside (on an edge only for left
// and bottom edges, so triangles sharing an edge never both draw a pixel), row by row, each
// row's span coloured by the loop softspans.cpp picks for the triangle.
#include <cmath>
#include <cstdint>

#include "softspans.h"
#include "softstate.h"

// Corner positions are fixed point with 8 fraction bits.
constexpr float subpixels = 256.0f;
// Corners farther out than this are not drawn: the edge products must fit 64 bits.
constexpr float positionLimit = 524288.0f;

static int64_t floorDivide(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// One edge, row by row. Its function at a pixel is c - d * column, inside where it is not
// negative; from one row to the next c grows by e. The limit column of a sloping edge is
// floor(c / |d|) (the last column inside where d > 0, minus the first where d < 0), kept as
// quotient and remainder and stepped without a division.
struct Edge {
  int64_t d, c, e;
  int64_t quotient, remainder, quotientStep, remainderStep, divisor;
};

// Edge from a to b of a triangle turned so that its interior is where every edge function is
// positive; a pixel centre exactly on the edge counts only on a left or bottom edge.
static Edge makeEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t firstRow) {
  int64_t dx = bx - ax, dy = by - ay;
  Edge edge{};
  // Value at column 0 of firstRow: dx * (py - ay) - dy * (px - ax).
  edge.c = dx * (firstRow * 256 - ay) + dy * ax;
  bool left = dy < 0, bottom = dy == 0 && dx < 0;
  if (!left && !bottom) edge.c -= 1;
  edge.d = dy * 256;
  edge.e = dx * 256;
  if (edge.d != 0) {
    edge.divisor = edge.d > 0 ? edge.d : -edge.d;
    edge.quotient = floorDivide(edge.c, edge.divisor);
    edge.remainder = edge.c - edge.quotient * edge.divisor;
    edge.quotientStep = floorDivide(edge.e, edge.divisor);
    edge.remainderStep = edge.e - edge.quotientStep * edge.divisor;
  }
  return edge;
}

// The carry is taken without a branch: it comes as often as not. (A level edge steps its
// unused quotient too.)
static void stepEdge(Edge &edge) {
  edge.c += edge.e;
  edge.quotient += edge.quotientStep;
  edge.remainder += edge.remainderStep;
  const int64_t carry = edge.remainder >= edge.divisor;
  edge.quotient += carry;
  edge.remainder -= edge.divisor & -carry;
}

// A corner in fixed point, pixel centres at multiples of 256; false when it is too far out.
static bool snap(const SoftVertex &v, int64_t *x, int64_t *y) {
  if (!(fabsf(v.x) < positionLimit && fabsf(v.y) < positionLimit)) return false;
  *x = lrintf((v.x - 0.5f) * subpixels);
  *y = lrintf((v.y - 0.5f) * subpixels);
  return true;
}

// Rows and columns of the frame whose centres a box of fixed-point corners holds; false when
// there are none.
static bool pixelBox(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, int64_t *firstRow,
                     int64_t *lastRow, int64_t *firstColumn, int64_t *lastColumn) {
  *firstRow = -floorDivide(-minY, 256);
  *lastRow = floorDivide(maxY, 256);
  *firstColumn = -floorDivide(-minX, 256);
  *lastColumn = floorDivide(maxX, 256);
  if (*firstRow < 0) *firstRow = 0;
  if (*lastRow > softHeight - 1) *lastRow = softHeight - 1;
  if (*firstColumn < 0) *firstColumn = 0;
  if (*lastColumn > softWidth - 1) *lastColumn = softWidth - 1;
  return *firstRow <= *lastRow && *firstColumn <= *lastColumn;
}

void paintTriangle(const SoftVertex &a, const SoftVertex &b, const SoftVertex &c,
                   const SoftPaint &paint) {
  const SoftVertex v[3] = {a, b, c};
  int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i)
    if (!snap(v[i], &x[i], &y[i])) return;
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
  int64_t firstRow, lastRow, firstColumn, lastColumn;
  if (!pixelBox(minX, minY, maxX, maxY, &firstRow, &lastRow, &firstColumn, &lastColumn)) return;

  const int order[3] = {0, i1, i2};
  Edge edges[3];
  for (int k = 0; k < 3; ++k) {
    int p = order[k], q = order[(k + 1) % 3];
    edges[k] = makeEdge(x[p], y[p], x[q], y[q], firstRow);
  }

  SpanPaint span;
  SpanLoop loop = prepareSpans(span, v, paint, (int32_t)firstColumn, (int32_t)lastColumn);
  if (!loop) return;
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    int64_t from = firstColumn, to = lastColumn;
    for (Edge &edge : edges) {
      if (edge.d > 0) {
        if (edge.quotient < to) to = edge.quotient;
      } else if (edge.d < 0) {
        if (-edge.quotient > from) from = -edge.quotient;
      } else if (edge.c < 0) {
        to = -1;
      }
      stepEdge(edge);
    }
    if (from <= to) loop(span, (int32_t)row, (int32_t)from, (int32_t)to);
  }
}

// The limit column of a sloping edge on a row (see Edge), by division.
static int64_t limitOnRow(const Edge &edge, int64_t row) {
  return floorDivide(edge.c + edge.e * row, edge.divisor);
}

bool paintConvexFan(const SoftVertex *v, int32_t n, const SoftPaint &paint) {
  if (n < 3 || n > softFanLimit) return false;
  static int64_t x[softFanLimit], y[softFanLimit];
  int64_t minX = 0, minY = 0, maxX = 0, maxY = 0, area = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!snap(v[i], &x[i], &y[i])) return false;
    // A corner on a pixel's centre is drawn or not by the rules of the triangles meeting
    // there, which one polygon does not keep.
    if (x[i] % 256 == 0 && y[i] % 256 == 0) return false;
    minX = i == 0 || x[i] < minX ? x[i] : minX;
    maxX = i == 0 || x[i] > maxX ? x[i] : maxX;
    minY = i == 0 || y[i] < minY ? y[i] : minY;
    maxY = i == 0 || y[i] > maxY ? y[i] : maxY;
  }
  // Convex: every turn the same way as the whole, and y turning back twice at most.
  int32_t topmost = 0, yTurns = 0, lastDirection = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t j = (i + 1) % n;
    area += x[i] * y[j] - x[j] * y[i];
    if (y[i] < y[topmost]) topmost = i;
    int direction = y[j] > y[i] ? 1 : (y[j] < y[i] ? -1 : 0);
    if (direction != 0) {
      if (lastDirection != 0 && direction != lastDirection) ++yTurns;
      lastDirection = direction;
    }
  }
  if (area == 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t j = (i + 1) % n, k = (i + 2) % n;
    int64_t turn = (x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]);
    if ((area > 0 && turn < 0) || (area < 0 && turn > 0)) return false;
  }
  if (yTurns > 2) return false;
  int64_t firstRow, lastRow, firstColumn, lastColumn;
  if (!pixelBox(minX, minY, maxX, maxY, &firstRow, &lastRow, &firstColumn, &lastColumn))
    return true;
  SpanPaint span;
  SpanLoop loop = prepareSpans(span, v, paint, (int32_t)firstColumn, (int32_t)lastColumn);
  if (!loop) return true;

  // The edges turned so that the inside is positive, from the topmost corner on: the ones
  // going down bound the right of a row, in order of y; the ones coming up its left, in
  // order from the bottom; level ones its top or bottom. With each sloping edge, the y of its
  // ends, upper and lower.
  static Edge down[softFanLimit], up[softFanLimit], level[softFanLimit];
  static int64_t downEnds[softFanLimit][2], upEnds[softFanLimit][2];
  int32_t downs = 0, ups = 0, levels = 0;
  for (int32_t step = 0; step < n; ++step) {
    int32_t i = (topmost + step) % n, j = (topmost + step + 1) % n;
    if (area < 0) {
      i = (topmost - step + n) % n;
      j = (topmost - step - 1 + n) % n;
    }
    if (x[i] == x[j] && y[i] == y[j]) continue;
    Edge edge = makeEdge(x[i], y[i], x[j], y[j], 0);
    if (edge.d > 0) {
      downEnds[downs][0] = y[i];
      downEnds[downs][1] = y[j];
      down[downs++] = edge;
    } else if (edge.d < 0) {
      upEnds[ups][0] = y[j];
      upEnds[ups][1] = y[i];
      up[ups++] = edge;
    } else {
      level[levels++] = edge;
    }
  }
  // Only the sloping edges that reach a row's centre bound it (two where it meets a corner's
  // height): convexity keeps every other edge's side whole there.
  int32_t d = 0, u = ups - 1;
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const int64_t centre = row * 256;
    while (d + 1 < downs && downEnds[d][1] < centre) ++d;
    while (u > 0 && upEnds[u][1] < centre) --u;
    int64_t from = firstColumn, to = lastColumn;
    for (int32_t k = d; k < downs && k <= d + 1 && downEnds[k][0] <= centre; ++k) {
      int64_t limit = limitOnRow(down[k], row);
      if (limit < to) to = limit;
    }
    for (int32_t k = u; k >= 0 && k >= u - 1 && upEnds[k][0] <= centre; --k) {
      int64_t limit = -limitOnRow(up[k], row);
      if (limit > from) from = limit;
    }
    for (int32_t k = 0; k < levels; ++k)
      if (level[k].c + level[k].e * row < 0) to = -1;
    if (from <= to) loop(span, (int32_t)row, (int32_t)from, (int32_t)to);
  }
  return true;
}
