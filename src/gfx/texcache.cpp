// texcache.cpp - the texture cache: one row per image file, looked up by name ignoring case.
#include <cstdlib>
#include <cstring>

#include "gfx.h"
#include "glyphcells.h"
#include "greetingfile.h"

TextureEntry *textureCache;
int32_t textureCount;
uint32_t layerTex[3];
uint32_t fontTex;

static bool sameFileName(const char *a, const char *b) {
  for (;; ++a, ++b) {
    unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
    if (ca >= 'A' && ca <= 'Z') ca = (unsigned char)(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = (unsigned char)(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

uint32_t loadTexture(const char *fileName) {
  for (int32_t i = 0; i < textureCount; ++i)
    if (sameFileName(textureCache[i].fileName, fileName)) return textureCache[i].texture;

  GLuint tex = 0;
  gl.genTextures(1, &tex);
  gl.bindTexture(GL_TEXTURE_2D, tex);
  uploadTexture(fileName, 1);

  // A file that failed to decode is cached all the same; only a cache that cannot grow (or
  // hold the name) leaves the name uncached.
  TextureEntry *grown =
      (TextureEntry *)realloc(textureCache, (size_t)(textureCount + 1) * sizeof(TextureEntry));
  if (!grown) return tex;
  textureCache = grown;
  size_t length = strlen(fileName) + 1;
  char *copy = (char *)malloc(length);
  if (!copy) return tex;
  memcpy(copy, fileName, length);
  textureCache[textureCount] = {copy, tex, 1};
  ++textureCount;
  return tex;
}

bool glyphCellsLater;

void loadFrameImages() {
  layerTex[0] = loadTexture("img/l0.png");
  layerTex[1] = loadTexture("img/l1.png");
  layerTex[2] = loadTexture("img/l2.png");
  fontTex = loadTexture("img/fona.png");
  if (glyphCellsLater) return;
  if (loadedGreeting && !glyphPixels) drawGlyphCells();
  loadGlyphCells();
}
