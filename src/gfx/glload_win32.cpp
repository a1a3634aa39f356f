// glload_win32.cpp - GL entry points on Windows: wglGetProcAddress first, then the system GL
// library itself, which is released again once every name is looked up.
#include <windows.h>

#include "gfx.h"

static HMODULE glLibrary;
static PROC(WINAPI *wglLookup)(LPCSTR);

static void *lookupWin32(const char *name) {
  void *p = (void *)wglLookup(name);
  if (!p) p = (void *)GetProcAddress(glLibrary, name);
  return p;
}

void resolveEntryPoints() {
  glLibrary = LoadLibraryA("opengl32.dll");
  if (!glLibrary) exitGlUnavailable();
  wglLookup = (PROC(WINAPI *)(LPCSTR))GetProcAddress(glLibrary, "wglGetProcAddress");
  bool ok = wglLookup && resolveGl(lookupWin32);
  FreeLibrary(glLibrary);
  glLibrary = nullptr;
  if (!ok) exitGlUnavailable();
}
