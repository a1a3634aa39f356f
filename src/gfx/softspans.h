// softspans.h - the pixels of a triangle, one row's span at a time. prepareSpans works out
// once per triangle what every pixel shares (the colour as bytes, the texture coordinates'
// planes, the level, a magnified image's per-column texels and weights) and picks the loop:
// a flat colour, a magnified image clamped at its border (the picture's layers, whose fully
// transparent texels are skipped), or any texture sampled pixel by pixel.
#pragma once
#include "softsample.h"
#include "softstate.h"

// An attribute's plane: value a0 + dadx * column + dady * row at a pixel's centre.
struct Plane {
  float a0, dadx, dady;
};

struct SpanPaint {
  bool blend;
  uint8_t flat[4];            // untextured: the colour as bytes
  uint8_t flatShare[3];       // blended: timesUnit of each colour byte and the alpha
  const uint8_t *frameShare;  // timesUnit of 255 - alpha and each frame byte
  Plane s, t;
  SampleSetup sampling;
  float colour[4];
  uint16_t colourScale[4];  // the colour times 65536 (at most 65535), for the magnified image
};

// The pixels from column `from` to `to` (both drawn) of a row.
typedef void (*SpanLoop)(const SpanPaint &span, int32_t row, int32_t from, int32_t to);

// For the triangle v[0..2], drawn between columns firstColumn and lastColumn; null when it
// leaves every pixel as it is.
SpanLoop prepareSpans(SpanPaint &span, const SoftVertex *v, const SoftPaint &paint,
                      int32_t firstColumn, int32_t lastColumn);
