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
