// frame.cpp - one frame of the picture: three wobbling layers, the sparks, the bodies and,
// during the first ten seconds, the layers sliding in under a fading black overlay.
#include <cmath>

#include "gfx.h"
#include "glyphcells.h"

// The intro spans t = 0 to 10000. A negative t only comes after the millisecond clock has
// run past 2^31 (about 24.8 days): that is long after the intro, and the intro's integer
// arithmetic would overflow there.
static bool inIntro(int32_t t) { return t >= 0 && t <= 10000; }

int32_t introSlide(int32_t t) {
  if (!inIntro(t)) return 0;
  float d = (float)(10000 - t) / 10000.0f;
  return (int32_t)((3.0f - (d + d)) * (d * d) * 400.0f);
}

int32_t overlayAlphaByte(int32_t t) {
  return (int32_t)((uint32_t)((10000 - t) * 255 / 10000) & 255u);
}

void drawBody(const Body &body) {
  // Free slots draw nothing, and neither do the ramps (Segments).
  if (body.life == 0 || (body.kind != Letter && body.kind != Pebble)) return;
  float x = body.x, y = body.y, r = body.radius;
  drawCircle(x + 3.0f, y + 3.0f, r, r, 0x3f000000);
  drawCircle(x, y, r, r, 0xaf007fff);
  if (body.kind == Pebble) return;

  // Shading: smaller discs towards the bottom right, so the top left stays lightest.
  static const double shading[3][2] = {{0.1, 0.9}, {0.2, 0.8}, {0.3, 0.7}};
  for (const double *os : shading) {
    float cx = (float)((double)x + (double)r * os[0]);
    float cy = (float)((double)y + (double)r * os[0]);
    float radius = (float)((double)r * os[1]);
    drawCircle(cx, cy, radius, radius, 0x0f000000);
  }
  if (body.glyph != 0) {
    // A colour glyph shows its own colours; its shadow is dark like every other.
    int32_t cell = body.glyph - 1;
    drawGlyph(cell, x - 4.0f, y - 4.0f, 0xff000000, 16.0f);
    drawGlyph(cell, x - 6.0f, y - 6.0f, glyphInColour(cell) ? 0xffffffff : 0xffff7f00, 16.0f);
    return;
  }
  char text[2] = {(char)body.ch, 0};
  drawText(text, x - 4.0f, y - 4.0f, 0xff000000, 16.0f);
  drawText(text, x - 6.0f, y - 6.0f, 0xffff7f00, 16.0f);
}

void drawFrame(int32_t t) {
  gl.enable(GL_BLEND);
  gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.clearColor(0, 0, 0, 1);
  gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  double td = (double)t;
  double a = 2.0 * sin(td * 0.001498457);
  double b = 2.0 * sin(td * 0.001298457);
  double slide = (double)introSlide(t);
  drawImage(layerTex[0], (float)(sin(td * 0.000198457) - 1.0), (float)(sin(td * 0.000398475) - 1.0),
            (float)(sin(td * 0.000298457) + 962.0 + 1.0),
            (float)(sin(td * 0.000498457) + 542.0 + 1.0));
  drawImage(layerTex[1], (float)(2.0 * sin(td * 0.001198457) - 2.0),
            (float)(2.0 * sin(td * 0.001398475) - 2.0 - slide), (float)(b + 964.0 + 2.0),
            (float)(a + 544.0 + 2.0));
  drawImage(layerTex[2], (float)(2.0 * sin(td * 0.001398457) - 2.0 - slide),
            (float)(2.0 * sin(td * 0.001198475) - 2.0), (float)(a + 964.0 + 2.0),
            (float)(b + 544.0 + 2.0));

  // Sparks grow with age while their life, as the alpha byte, fades.
  for (const Spark &spark : sparks) {
    if (spark.life == 0) continue;
    float radius = (float)(pow((double)spark.age, 2.5) * 0.01);
    drawCircle(spark.x, spark.y, radius, radius, (uint32_t)spark.life << 24);
  }
  for (const Body &body : bodies) drawBody(body);

  if (inIntro(t) && t < 10000) {
    gl.color4f(0, 0, 0, (float)overlayAlphaByte(t) * 0.00390625f);
    gl.begin(GL_TRIANGLE_STRIP);
    gl.vertex2f(0, 0);
    gl.vertex2f(0, 540);
    gl.vertex2f(960, 0);
    gl.vertex2f(960, 540);
    gl.end();
  }
}
