// glresolve_win.cpp - the GL entry points on Windows, from opengl32.dll at run time.
//
// wglGetProcAddress knows only the driver's extensions: for the GL 1.1 calls it returns
// null and the library's own exports answer. The program does not link opengl32, so it
// starts, and reports the failure itself, where there is no GL library.
#include <windows.h>

#include "glapi.h"

static HMODULE glLibrary;
static PROC(WINAPI *wglLookup)(LPCSTR name);

static void *lookupWin32(const char *name) {
  void *p = reinterpret_cast<void *>(wglLookup(name));
  if (!p) p = reinterpret_cast<void *>(GetProcAddress(glLibrary, name));
  return p;
}

bool resolveEntryPoints() {
  glLibrary = LoadLibraryA("opengl32.dll");
  if (!glLibrary) return false;
  wglLookup = reinterpret_cast<PROC(WINAPI *)(LPCSTR)>(
      reinterpret_cast<void *>(GetProcAddress(glLibrary, "wglGetProcAddress")));
  bool ok = wglLookup && resolveGl(lookupWin32);
  // SDL keeps the library loaded for its context, so the resolved entry points stay valid.
  FreeLibrary(glLibrary);
  glLibrary = nullptr;
  return ok;
}
