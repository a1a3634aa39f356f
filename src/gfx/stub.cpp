// Placeholder textures and drawing until the renderer lands.
#include "gfx.h"

TextureEntry *textureCache;
int32_t textureCount;
uint32_t layerTex[3];
uint32_t fontTex;

uint32_t loadTexture(const char *) { return 0; }
void uploadTexture(const char *, int) {}
void drawCircle(float, float, float, float, uint32_t) {}
void drawImage(uint32_t, float, float, float, float) {}
void drawText(const char *, float, float, uint32_t, float) {}
void drawFrame(int32_t) {}
void drawBody(const Body &) {}
