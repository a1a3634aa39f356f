// Placeholder frame until the composition lands.
#include "gfx.h"

void drawFrame(int32_t) {}
void drawBody(const Body &) {}
