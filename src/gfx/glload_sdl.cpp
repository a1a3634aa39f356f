// glload_sdl.cpp - GL entry points through SDL's own lookup, once the context is current.
#include "gfx.h"

void resolveEntryPoints() { resolveGlOrExit(SDL_GL_GetProcAddress); }
