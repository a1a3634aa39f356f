// glresolve_sdl.cpp - the GL entry points through SDL, which knows the system's GL library.
#include <SDL.h>

#include "glapi.h"

bool resolveEntryPoints() { return resolveGl(SDL_GL_GetProcAddress); }
