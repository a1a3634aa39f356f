// glresolve_web.cpp - GL entry points in the browser: the fixed-function calls are the toolchain's
// emulation over WebGL 2, linked in directly. Three of them meet WebGL halfway: it has no GL_CLAMP
// (clamping to the edge is the nearest wrap it has); it reports its version in the OpenGL ES
// form, "OpenGL ES 3.0 (...)", whose number follows the prefix; and the emulation's
// glBegin/glEnd has no current texture coordinate.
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

// The emulation packs each call between glBegin and glEnd into one interleaved vertex array
// whose layout it takes from the calls of the first vertex, so every vertex must come with
// the same calls. In GL a vertex takes the current texture coordinate, however long ago it
// was set: a glyph strip's doubled corner vertices have no glTexCoord of their own, and left
// to the emulation they shift every later vertex and coordinate out of place (the letters
// vanish). So the coordinate is kept here, as GL keeps it, and sent with every vertex.
static GLfloat currentS, currentT;

static void APIENTRY texCoord2fWeb(GLfloat s, GLfloat t) {
  currentS = s;
  currentT = t;
}

static void APIENTRY vertex2fWeb(GLfloat x, GLfloat y) {
  glTexCoord2f(currentS, currentT);
  glVertex2f(x, y);
}

static void *linkedGl(const char *name) {
  if (strcmp(name, "glTexParameterf") == 0) return (void *)texParameterfWeb;
  if (strcmp(name, "glGetString") == 0) return (void *)getStringWeb;
  if (strcmp(name, "glTexCoord2f") == 0) return (void *)texCoord2fWeb;
  if (strcmp(name, "glVertex2f") == 0) return (void *)vertex2fWeb;
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define RUVO_GL_LINKED(ret, field, glName, params) \
  if (strcmp(name, #glName) == 0) return (void *)glName;
  RUVO_GL_FUNCTIONS(RUVO_GL_LINKED)
#undef RUVO_GL_LINKED
  return nullptr;
}

void resolveEntryPoints() { resolveGlOrExit(linkedGl); }
