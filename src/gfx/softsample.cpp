// softsample.cpp - choosing the level of detail and filtering texels: magnified triangles read
// level 0 with the magnification filter; minified ones the level or pair of levels of
// log2 of the texel footprint. Texels as 0..1 values, lerps in single precision.
#include "softsample.h"

#include <cmath>

// log2 of a positive x, linear between powers of two (exact at them), as Mesa's software
// rasteriser takes the level of detail: floor(log2 x) + x / 2^floor(log2 x) - 1.
static float piecewiseLog2(float x) {
  int e = 0;
  float f = frexpf(x, &e);  // x = f * 2^e, f in [0.5, 1)
  return (float)(e - 2) + (f + f);
}

SampleSetup setupSampling(const SoftTexture &texture, int32_t levelCount, float dsdx, float dsdy,
                          float dtdx, float dtdy) {
  const SoftLevel &base = texture.levels[0];
  float w = (float)base.width, h = (float)base.height;
  float ux = dsdx * w, vx = dtdx * h, uy = dsdy * w, vy = dtdy * h;
  float rhoX = ux * ux + vx * vx, rhoY = uy * uy + vy * vy;
  // Half the log of the larger squared footprint.
  float lambda = 0.5f * piecewiseLog2(rhoX > rhoY ? rhoX : rhoY);
  SampleSetup setup{&texture, &base, nullptr, 0.0f, texture.magFilter};
  if (!(lambda > 0.0f)) return setup;
  GLenum min = texture.minFilter;
  setup.filter =
      (min == GL_NEAREST || min == GL_NEAREST_MIPMAP_NEAREST || min == GL_NEAREST_MIPMAP_LINEAR)
          ? GL_NEAREST
          : GL_LINEAR;
  if (levelCount == 1) return setup;
  float last = (float)(levelCount - 1);
  if (lambda > last) lambda = last;
  if (min == GL_NEAREST_MIPMAP_NEAREST || min == GL_LINEAR_MIPMAP_NEAREST) {
    setup.level = &texture.levels[(int32_t)floorf(lambda + 0.5f)];
    return setup;
  }
  int32_t level = (int32_t)lambda;
  setup.level = &texture.levels[level];
  setup.nextWeight = lambda - (float)level;
  if (level + 1 < levelCount && setup.nextWeight > 0.0f) setup.next = &texture.levels[level + 1];
  return setup;
}

// Texel index along one axis for a coordinate already scaled to the level's size, wrapped;
// -1 and size stand for the transparent border.
static int32_t wrapIndex(int32_t i, int32_t size, GLenum wrap) {
  if (wrap == GL_REPEAT) {
    i %= size;
    return i < 0 ? i + size : i;
  }
  return i < -1 ? -1 : (i > size ? size : i);
}

static const uint8_t *texelAt(const SoftLevel &level, int32_t i, int32_t j) {
  return level.texels + ((size_t)(j + 1) * level.stride + (size_t)(i + 1)) * 4;
}

// The filtered texel of one level.
static void sampleLevel(const SampleSetup &setup, const SoftLevel &level, float s, float t,
                        float out[4]) {
  const SoftTexture &texture = *setup.texture;
  const float toUnit = 1.0f / 255.0f;
  // Within 0..1 before scaling: a repeating coordinate's fraction, a clamped one clamped.
  s = clampUnit(texture.wrapS == GL_REPEAT ? s - floorf(s) : s);
  t = clampUnit(texture.wrapT == GL_REPEAT ? t - floorf(t) : t);
  float u = s * (float)level.width, v = t * (float)level.height;
  if (setup.filter == GL_NEAREST) {
    int32_t i = (int32_t)floorf(u), j = (int32_t)floorf(v);
    i = wrapIndex(i >= level.width && texture.wrapS != GL_REPEAT ? level.width - 1 : i, level.width,
                  texture.wrapS);
    j = wrapIndex(j >= level.height && texture.wrapT != GL_REPEAT ? level.height - 1 : j,
                  level.height, texture.wrapT);
    const uint8_t *p = texelAt(level, i, j);
    for (int c = 0; c < 4; ++c) out[c] = (float)p[c] * toUnit;
    return;
  }
  u -= 0.5f;
  v -= 0.5f;
  float fi = floorf(u), fj = floorf(v);
  float wu = u - fi, wv = v - fj;
  int32_t i0 = (int32_t)fi, j0 = (int32_t)fj;
  int32_t i1 = wrapIndex(i0 + 1, level.width, texture.wrapS);
  int32_t j1 = wrapIndex(j0 + 1, level.height, texture.wrapT);
  i0 = wrapIndex(i0, level.width, texture.wrapS);
  j0 = wrapIndex(j0, level.height, texture.wrapT);
  const uint8_t *p00 = texelAt(level, i0, j0), *p10 = texelAt(level, i1, j0);
  const uint8_t *p01 = texelAt(level, i0, j1), *p11 = texelAt(level, i1, j1);
  for (int c = 0; c < 4; ++c) {
    float a = (float)p00[c] * toUnit, b = (float)p10[c] * toUnit;
    float d = (float)p01[c] * toUnit, e = (float)p11[c] * toUnit;
    float top = a + wu * (b - a), bottom = d + wu * (e - d);
    out[c] = top + wv * (bottom - top);
  }
}

void sampleTexture(const SampleSetup &setup, float s, float t, float out[4]) {
  sampleLevel(setup, *setup.level, s, t, out);
  if (!setup.next) return;
  float next[4];
  sampleLevel(setup, *setup.next, s, t, next);
  for (int c = 0; c < 4; ++c) out[c] = out[c] + setup.nextWeight * (next[c] - out[c]);
}
