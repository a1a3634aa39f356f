// softstate.h - what the CPU back end's files share: the frame, the texture slots and the
// one call that paints a triangle.
//
// Positions are in the frame's own pixels, x rightwards and y downwards from the top left
// corner, pixel centres at half-integers. Textures keep every level with a rim of one
// transparent black texel on each side, so that a clamped bilinear footprint reads the border
// colour without a test.
#pragma once
#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

constexpr int softWidth = 960, softHeight = 540;
constexpr int softTextureSlots = 256, softLevelLimit = 16;

// The frame: RGB bytes, top row first.
constexpr size_t softFrameBytes = (size_t)softWidth * softHeight * 3;
extern uint8_t softPixels[softFrameBytes];

struct SoftLevel {
  int32_t width, height;  // 0 x 0: no image
  int32_t stride;         // texels a row, rim included: width + 2
  uint8_t *texels;        // (width + 2) x (height + 2) RGBA, row t = 0 first, rim included
  // One bit per texel of the rim-included image, maskBytes a row, bit c of row r (bit c & 7
  // of byte c >> 3) set where texel (c, r) or (c, r + 1) is not fully transparent: a 2 x 2
  // footprint starting at (c, r) is clear when bits c and c + 1 are both clear.
  int32_t maskBytes;
  uint8_t *shownPairs;
};

struct SoftTexture {
  SoftLevel levels[softLevelLimit];
  GLenum minFilter, magFilter, wrapS, wrapT;
};
extern SoftTexture softTextures[softTextureSlots];

// Levels a texture can be sampled from with its filters: 0 when it is incomplete (then it is
// drawn as if texturing were off), else 1 for a filter without mipmaps, or the length of the
// chain of halved levels from level 0 down to 1 x 1.
int32_t usableLevels(const SoftTexture &texture);
void storeLevel(SoftTexture &texture, int32_t index, int32_t width, int32_t height,
                const uint8_t *rgba);
void freeTextures();

// v within 0..1; anything that is not a number as 0.
inline float clampUnit(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

struct SoftVertex {
  float x, y;  // frame position
  float s, t;  // texture coordinates
};
struct SoftPaint {
  const SoftTexture *texture;  // null: untextured
  int32_t levelCount;          // usableLevels(*texture)
  float colour[4];             // clamped to 0..1
  bool blend;                  // src-alpha, one-minus-src-alpha
};
void paintTriangle(const SoftVertex &a, const SoftVertex &b, const SoftVertex &c,
                   const SoftPaint &paint);
// An untextured fan of n vertices (at most softFanLimit) painted as the one convex polygon it
// covers, each row in one span: the same pixels as its triangles. False, with nothing drawn,
// when that cannot be promised (the snapped corners not convex, or one on a pixel's centre):
// the triangles are then painted one by one.
constexpr int32_t softFanLimit = 1024;
bool paintConvexFan(const SoftVertex *v, int32_t n, const SoftPaint &paint);
