// glresolve_win.cpp - the GL entry points on Windows, from opengl32.dll at run time.
//
// wglGetProcAddress knows only the driver's extensions: for the GL 1.1 calls it returns
// null and the library's own exports answer. The program links neither opengl32 nor
// glu32 (which would load opengl32 with the program), so the one GLU call it makes,
// gluOrtho2D, is defined here over the library's glOrtho.
#include <windows.h>

#include <GL/glu.h>

#include "glapi.h"

static HMODULE glLibrary;
static PROC(WINAPI *wglLookup)(LPCSTR name);
static void(APIENTRY *orthoEntry)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                                  GLdouble zNear, GLdouble zFar);

static void *lookupWin32(const char *name) {
  void *p = reinterpret_cast<void *>(wglLookup(name));
  if (!p) p = reinterpret_cast<void *>(GetProcAddress(glLibrary, name));
  return p;
}

void resolveEntryPoints() {
  glLibrary = LoadLibraryA("opengl32.dll");
  if (!glLibrary) exitGlUnavailable();
  wglLookup = reinterpret_cast<PROC(WINAPI *)(LPCSTR)>(
      reinterpret_cast<void *>(GetProcAddress(glLibrary, "wglGetProcAddress")));
  bool ok = wglLookup && resolveGl(lookupWin32);
  if (ok) {
    orthoEntry = reinterpret_cast<decltype(orthoEntry)>(lookupWin32("glOrtho"));
    ok = orthoEntry != nullptr;
  }
  // SDL keeps the library loaded for its context, so the resolved entry points stay valid.
  FreeLibrary(glLibrary);
  glLibrary = nullptr;
  if (!ok) exitGlUnavailable();
}

// What GLU itself does: an orthographic projection with the depth range -1 to 1.
void APIENTRY gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
  orthoEntry(left, right, bottom, top, -1.0, 1.0);
}
