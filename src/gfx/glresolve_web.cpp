// glresolve_web.cpp - GL entry points in the browser: the fixed-function calls are the toolchain's
// emulation over WebGL 2, linked in directly. Two of them meet WebGL halfway: it has no GL_CLAMP
// (clamping to the edge is the nearest wrap it has), and it reports its version in the
// OpenGL ES form, "OpenGL ES 3.0 (...)", whose number follows the prefix.
#include <cstring>

#include "glapi.h"

static void APIENTRY texParameterfWeb(GLenum target, GLenum name, GLfloat value) {
  if (value == (GLfloat)GL_CLAMP) value = (GLfloat)GL_CLAMP_TO_EDGE;
  glTexParameterf(target, name, value);
}

static const GLubyte *APIENTRY getStringWeb(GLenum name) {
  static const char prefix[] = "OpenGL ES ";
  const GLubyte *text = glGetString(name);
  if (name == GL_VERSION && text && strncmp((const char *)text, prefix, sizeof prefix - 1) == 0)
    text += sizeof prefix - 1;
  return text;
}

static void *linkedGl(const char *name) {
  if (strcmp(name, "glTexParameterf") == 0) return (void *)texParameterfWeb;
  if (strcmp(name, "glGetString") == 0) return (void *)getStringWeb;
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define RUVO_GL_LINKED(ret, field, glName, params) \
  if (strcmp(name, #glName) == 0) return (void *)glName;
  RUVO_GL_FUNCTIONS(RUVO_GL_LINKED)
#undef RUVO_GL_LINKED
  return nullptr;
}

bool resolveEntryPoints() { return resolveGl(linkedGl); }
