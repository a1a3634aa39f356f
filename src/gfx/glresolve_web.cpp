// glresolve_web.cpp - GL entry points in the browser: the fixed-function calls are the toolchain's
// emulation over WebGL 2, linked in directly. Four of them meet WebGL halfway: it has no GL_CLAMP
// (clamping to the edge is the nearest wrap it has); it reports its version in the OpenGL ES
// form, "OpenGL ES 3.0 (...)", whose number follows the prefix; the emulation's glBegin/glEnd
// has no current texture coordinate; and the canvas draws at the screen's own pixels.
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "gfx.h"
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

// The window's pixels are the canvas's drawing buffer, which is made as large as the canvas
// shows on the screen (its CSS size times the device's pixel ratio, so a phone's picture is
// as sharp as its screen), 16:9, within 2560 pixels across and the GL's viewport limits; the
// page scales the canvas into the visible viewport. The program's one view, the letterbox of
// its window (setupView), becomes the letterbox of that buffer, set again when it changes.
static void fitCanvas() {
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
      EMSCRIPTEN_RESULT_SUCCESS)
    return;
  GLint limits[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limits);
  double wanted = floor(cssWidth * emscripten_get_device_pixel_ratio() + 0.5);
  int width = (int)fmin(fmin(wanted, 2560.0), (double)limits[0]);
  if (width < 16) width = windowWidth;
  if (width * 9 / 16 > limits[1]) width = limits[1] * 16 / 9;
  emscripten_set_canvas_element_size("#canvas", width, width * 9 / 16);
  ViewportRect view = letterbox(width, width * 9 / 16);
  glViewport(view.x, view.y, view.width, view.height);
}

static void APIENTRY viewportWeb(GLint, GLint, GLsizei, GLsizei) { fitCanvas(); }

static EM_BOOL refitCanvas(int, const EmscriptenUiEvent *, void *) {
  fitCanvas();
  return EM_FALSE;
}

static void *linkedGl(const char *name) {
  if (strcmp(name, "glViewport") == 0) return (void *)viewportWeb;
  if (strcmp(name, "glTexParameterf") == 0) return (void *)texParameterfWeb;
  if (strcmp(name, "glGetString") == 0) return (void *)getStringWeb;
  if (strcmp(name, "glTexCoord2f") == 0) return (void *)texCoord2fWeb;
  if (strcmp(name, "glVertex2f") == 0) return (void *)vertex2fWeb;
// A function's name cannot be parenthesised in its cast.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define RUVO_GL_LINKED(ret, field, glName, params) \
  if (strcmp(name, #glName) == 0) return (void *)glName;
  RUVO_GL_FUNCTIONS(RUVO_GL_LINKED)
#undef RUVO_GL_LINKED
  // NOLINTEND(bugprone-macro-parentheses)
  return nullptr;
}

bool resolveEntryPoints() {
  if (!resolveGl(linkedGl)) return false;
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, refitCanvas);
  return true;
}
