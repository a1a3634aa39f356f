// Placeholder drawing until the primitives and the frame land.
#include "gfx.h"

void drawCircle(float, float, float, float, uint32_t) {}
void drawImage(uint32_t, float, float, float, float) {}
void drawText(const char *, float, float, uint32_t, float) {}
void drawFrame(int32_t) {}
void drawBody(const Body &) {}
