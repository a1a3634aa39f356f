// softtexture.cpp - the CPU back end's textures: levels stored with their transparent rim and
// the table of where each pair of rows next shows a visible texel, made once at upload.
#include <cstdlib>
#include <cstring>

#include "softstate.h"

SoftTexture softTextures[softTextureSlots];

static void clearLevel(SoftLevel &level) {
  free(level.texels);
  free(level.visibleFrom);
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

// visibleFrom of a rim-included image (see SoftLevel), filled from the right of each row.
static void findVisibleTexels(SoftLevel &level) {
  const int32_t stride = level.stride, rows = level.height + 2;
  for (int32_t r = 0; r < rows; ++r) {
    uint16_t *out = level.visibleFrom + (size_t)r * stride;
    const uint8_t *upper = level.texels + (size_t)r * stride * 4;
    const uint8_t *lower = r + 1 < rows ? upper + (size_t)stride * 4 : nullptr;
    uint16_t next = (uint16_t)stride;
    for (int32_t c = stride - 1; c >= 0; --c) {
      if (upper[c * 4 + 3] != 0 || (lower && lower[c * 4 + 3] != 0)) next = (uint16_t)c;
      out[c] = next;
    }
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
  level.visibleFrom = (uint16_t *)malloc(texels * sizeof(uint16_t));
  if (!level.texels || !level.visibleFrom) {
    clearLevel(level);  // out of memory: the level stays without an image
    return;
  }
  level.width = width;
  level.height = height;
  level.stride = stride;
  for (int32_t y = 0; y < height; ++y)
    memcpy(level.texels + ((size_t)(y + 1) * stride + 1) * 4, rgba + (size_t)y * width * 4,
           (size_t)width * 4);
  findVisibleTexels(level);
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
