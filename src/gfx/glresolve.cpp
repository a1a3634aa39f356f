// glresolve.cpp - the GL entry points through SDL, which knows the system's GL library.
#include <SDL.h>

#include "glapi.h"

void resolveEntryPoints() { resolveGlOrExit(SDL_GL_GetProcAddress); }
