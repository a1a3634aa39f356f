// softtexture.cpp - the CPU back end's textures: levels stored with their transparent rim and
// the mask of where each pair of rows shows a texel, made once at upload.
#include <cstdlib>
#include <cstring>

#include "softstate.h"

SoftTexture softTextures[softTextureSlots];

static void clearLevel(SoftLevel &level) {
  free(level.texels);
  free(level.shownPairs);
  level = SoftLevel{};
}

void freeTextures() {
  for (SoftTexture &texture : softTextures) {
    for (SoftLevel &level : texture.levels) clearLevel(level);
    texture.minFilter = GL_NEAREST_MIPMAP_LINEAR;
    texture.magFilter = GL_LINEAR;
    texture.wrapS = texture.wrapT = GL_REPEAT;
  }
}

// shownPairs of a rim-included image (see SoftLevel).
static void findShownTexels(SoftLevel &level) {
  const int32_t stride = level.stride, rows = level.height + 2;
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t *out = level.shownPairs + (size_t)r * level.maskBytes;
    const uint8_t *upper = level.texels + (size_t)r * stride * 4;
    const uint8_t *lower = r + 1 < rows ? upper + (size_t)stride * 4 : nullptr;
    for (int32_t c = 0; c < stride; ++c)
      if (upper[c * 4 + 3] != 0 || (lower && lower[c * 4 + 3] != 0))
        out[c >> 3] = (uint8_t)(out[c >> 3] | 1 << (c & 7));
  }
}

void storeLevel(SoftTexture &texture, int32_t index, int32_t width, int32_t height,
                const uint8_t *rgba) {
  SoftLevel &level = texture.levels[index];
  clearLevel(level);
  if (width == 0 || height == 0 || !rgba) return;
  const int32_t stride = width + 2;
  const size_t texels = (size_t)stride * (size_t)(height + 2);
  level.texels = (uint8_t *)calloc(texels, 4);
  // A byte to spare at the end of a row: a footprint's two bits are read as 16 bits.
  const int32_t maskBytes = stride / 8 + 2;
  level.shownPairs = (uint8_t *)calloc((size_t)maskBytes * (size_t)(height + 2), 1);
  if (!level.texels || !level.shownPairs) {
    clearLevel(level);  // out of memory: the level stays without an image
    return;
  }
  level.width = width;
  level.height = height;
  level.stride = stride;
  level.maskBytes = maskBytes;
  for (int32_t y = 0; y < height; ++y)
    memcpy(level.texels + ((size_t)(y + 1) * stride + 1) * 4, rgba + (size_t)y * width * 4,
           (size_t)width * 4);
  findShownTexels(level);
}

static bool mipmapped(GLenum filter) { return filter != GL_NEAREST && filter != GL_LINEAR; }

int32_t usableLevels(const SoftTexture &texture) {
  const SoftLevel *levels = texture.levels;
  if (levels[0].width == 0) return 0;
  if (!mipmapped(texture.minFilter)) return 1;
  int32_t w = levels[0].width, h = levels[0].height, count = 1;
  while (w > 1 || h > 1) {
    w = w / 2 ? w / 2 : 1;
    h = h / 2 ? h / 2 : 1;
    if (count == softLevelLimit) return 0;
    if (levels[count].width != w || levels[count].height != h) return 0;
    ++count;
  }
  return count;
}
