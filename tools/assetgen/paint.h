// paint.h - a small RGBA canvas for the images: shapes painted one over another, their edges
// anti-aliased by 16 sub-samples per pixel, and the PNG writer.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct Colour {
  float r, g, b, a;  // 0..1, straight (not premultiplied) alpha
};

// 0xRRGGBB with an alpha.
inline Colour hexColour(uint32_t rgb, float a = 1.0f) {
  return {(rgb >> 16 & 255) / 255.0f, (rgb >> 8 & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

inline Colour mixColour(Colour p, Colour q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
          p.a + (q.a - p.a) * t};
}

inline float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

inline float smoothstep(float e0, float e1, float v) {
  float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

struct Canvas {
  int w, h;
  std::vector<float> px;  // premultiplied RGBA, row-major, first row at the top
};

Canvas newCanvas(int w, int h);

// Lays colour c, weighted by cover (0..1), over pixel (x, y); pixels off the canvas are skipped.
void blendPixel(Canvas &cv, int x, int y, Colour c, float cover);

// Writes the canvas as an 8-bit RGBA PNG; colour is dithered by a fixed pattern, alpha is not.
bool writePng(const std::string &path, const Canvas &cv);

// Sub-sample positions inside a pixel (a 16-point Hammersley set: every row and column once).
extern const float subSampleX[16], subSampleY[16];

inline Colour paintAt(Colour c, float, float) { return c; }
template <class Paint>
Colour paintAt(const Paint &paint, float x, float y) {
  return paint(x, y);
}

// Paints the pixels of the box (x0, y0)-(x1, y1) that the shape `inside(x, y)` covers, in
// `paint` (a Colour, or a function of the pixel centre giving one), each weighted by the
// share of its sub-samples inside.
template <class Inside, class Paint>
void fillShape(Canvas &cv, float x0, float y0, float x1, float y1, const Inside &inside,
               const Paint &paint) {
  int ix0 = std::max(0, (int)std::floor(x0)), iy0 = std::max(0, (int)std::floor(y0));
  int ix1 = std::min(cv.w, (int)std::ceil(x1)), iy1 = std::min(cv.h, (int)std::ceil(y1));
  for (int y = iy0; y < iy1; y++)
    for (int x = ix0; x < ix1; x++) {
      int n = 0;
      for (int i = 0; i < 16; i++) n += inside(x + subSampleX[i], y + subSampleY[i]) ? 1 : 0;
      if (n > 0) blendPixel(cv, x, y, paintAt(paint, x + 0.5f, y + 0.5f), n / 16.0f);
    }
}

// Paints every pixel of the box in `paint(x, y)` at the pixel centre: for soft shapes
// (glows, haze, gradients) whose alpha already fades out.
template <class Paint>
void paintArea(Canvas &cv, float x0, float y0, float x1, float y1, const Paint &paint) {
  int ix0 = std::max(0, (int)std::floor(x0)), iy0 = std::max(0, (int)std::floor(y0));
  int ix1 = std::min(cv.w, (int)std::ceil(x1)), iy1 = std::min(cv.h, (int)std::ceil(y1));
  for (int y = iy0; y < iy1; y++)
    for (int x = ix0; x < ix1; x++) blendPixel(cv, x, y, paint(x + 0.5f, y + 0.5f), 1.0f);
}

void fillDisc(Canvas &cv, float cx, float cy, float r, Colour c);

// A disc whose edge fades out over `soft` pixels: the colour's alpha at radius r - soft,
// nothing beyond r. The falloff is smooth, for glows and soft shadows.
void glowDisc(Canvas &cv, float cx, float cy, float r, float soft, Colour c);

// A closed polygon of n points (x, y pairs), even-odd rule.
bool insidePolygon(const float *xy, int n, float x, float y);
void fillPolygon(Canvas &cv, const float *xy, int n, Colour c);

// A line of width `width` from (ax, ay) to (bx, by) with round ends.
float segmentDistance(float ax, float ay, float bx, float by, float x, float y);
void fillSegment(Canvas &cv, float ax, float ay, float bx, float by, float width, Colour c);

// A snow-laden fir: tiers of dark needles, each capped with snow, on a short trunk.
void drawFir(Canvas &cv, float x, float baseY, float height, Colour needles, Colour snow,
             float seed);

// A six-armed snowflake of radius r, turned by angle (radians), with a faint shadow so it
// shows on white snow too.
void drawSnowflake(Canvas &cv, float cx, float cy, float r, float angle, Colour c);
