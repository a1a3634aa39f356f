// primitives.cpp - the immediate-mode drawing primitives: a flat disc, a stretched image, a
// row of glyphs from the 16 x 16 atlas fontTex and one glyph cell of glyphTex.
#include <cmath>

#include "gfx.h"
#include "glyphcells.h"

// Each channel byte times 1/256, so a full channel is 0.99609375.
static void setColour(uint32_t argb) {
  const float scale = 0.00390625f;
  gl.color4f((float)((argb >> 16) & 255) * scale, (float)((argb >> 8) & 255) * scale,
             (float)(argb & 255) * scale, (float)((argb >> 24) & 255) * scale);
}

// Angle of vertex i of an n-vertex circle.
static double circleAngle(int i, int n) { return (double)i * 6.283185307179586 / (double)(float)n; }

// Sine and cosine of every angle of an n-vertex circle, worked out on the first circle with
// n vertices and kept: the same angle gives the same values, so the vertices are exactly
// those of taking both afresh. Circles of up to unitCircleLimit vertices are kept, pairs of
// n at offset n x (n - 1); larger ones take them afresh.
static const int unitCircleLimit = 1024;
static double unitCircles[unitCircleLimit * (unitCircleLimit + 1)];
static bool unitCircleReady[unitCircleLimit + 1];

static const double *unitCircle(int n) {
  if (n < 1 || n > unitCircleLimit) return nullptr;
  double *unit = unitCircles + (size_t)n * (size_t)(n - 1);
  if (!unitCircleReady[n]) {
    for (int i = 0; i < n; ++i) {
      double a = circleAngle(i, n);
      unit[2 * i] = sin(a);
      unit[2 * i + 1] = cos(a);
    }
    unitCircleReady[n] = true;
  }
  return unit;
}

void drawCircle(float cx, float cy, float rx, float ry, uint32_t colour) {
  gl.disable(GL_TEXTURE_2D);
  gl.enable(GL_BLEND);
  gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  setColour(colour);
  float larger = rx > ry ? rx : ry;
  int n = (int)(floor((double)larger) + 5.0);
  const double *unit = unitCircle(n);
  // A fan pivoting on the first perimeter vertex, which lies straight below the centre.
  gl.begin(GL_TRIANGLE_FAN);
  for (int i = 0; i < n; ++i) {
    double s, c;
    if (unit) {
      s = unit[2 * i];
      c = unit[2 * i + 1];
    } else {
      double a = circleAngle(i, n);
      s = sin(a);
      c = cos(a);
    }
    gl.vertex2f((float)((double)cx + s * (double)rx), (float)((double)cy + c * (double)ry));
  }
  gl.end();
}

// A texture rectangle over the screen rectangle at (x, y), the texture coordinate set before
// each of its four vertices.
static void emitQuad(float x, float y, float width, float height, float s0, float t0, float s1,
                     float t1) {
  gl.texCoord2f(s0, t0);
  gl.vertex2f(x, y);
  gl.texCoord2f(s0, t1);
  gl.vertex2f(x, y + height);
  gl.texCoord2f(s1, t0);
  gl.vertex2f(x + width, y);
  gl.texCoord2f(s1, t1);
  gl.vertex2f(x + width, y + height);
}

void drawImage(uint32_t texture, float x, float y, float width, float height) {
  gl.bindTexture(GL_TEXTURE_2D, texture);
  gl.enable(GL_TEXTURE_2D);
  gl.color4f(0.99609375f, 0.99609375f, 0.99609375f, 0.99609375f);
  gl.begin(GL_TRIANGLE_STRIP);
  emitQuad(x, y, width, height, 0, 0, 1, 1);
  gl.end();
  gl.disable(GL_TEXTURE_2D);
}

// Binds the texture and sets the state and colour of a row of glyphs.
static void beginGlyphs(uint32_t texture, uint32_t colour) {
  gl.bindTexture(GL_TEXTURE_2D, texture);
  gl.enable(GL_TEXTURE_2D);
  gl.enable(GL_BLEND);
  gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  setColour(colour);
  gl.begin(GL_TRIANGLE_STRIP);
}

static void endGlyphs() {
  gl.end();
  gl.disable(GL_TEXTURE_2D);
}

void drawText(const char *text, float x, float y, uint32_t colour, float size) {
  beginGlyphs(fontTex, colour);
  const float pitch = 0.0625f, inset = 0.0009765625f, e = 0.060546875f;
  float pen = x, bottom = y + size;
  for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
    float u = (float)(*p & 15) * pitch + inset;
    float v = (float)(*p >> 4) * pitch + inset;
    // Doubled first and last vertices keep the triangles joining two glyphs degenerate
    // and every glyph starting at the same parity of the strip.
    gl.vertex2f(pen, y);
    gl.vertex2f(pen, y);
    emitQuad(pen, y, size, size, u, v, u + e, v + e);
    gl.vertex2f(pen + size, bottom);
    gl.vertex2f(pen + size, bottom);
    pen = pen + size;
  }
  endGlyphs();
}

void drawGlyph(int32_t cell, float x, float y, uint32_t colour, float size) {
  beginGlyphs(glyphTex, colour);
  // As in the atlas, the square sampled is inset by 1/64 of the cell and 62/64 of it wide.
  const float cellPx = (float)glyphCellPx, side = (float)glyphPageSide;
  const float height = (float)(glyphPageHeight > 0 ? glyphPageHeight : glyphCellPx);
  int32_t row = cell / glyphCellsPerRow, column = cell % glyphCellsPerRow;
  float left = (float)column * cellPx + cellPx / 64.0f;
  float top = (float)row * cellPx + cellPx / 64.0f;
  float e = cellPx * 62.0f / 64.0f;
  // One glyph alone: a plain quad, each vertex with its texture coordinate.
  emitQuad(x, y, size, size, left / side, top / height, (left + e) / side, (top + e) / height);
  endGlyphs();
}
