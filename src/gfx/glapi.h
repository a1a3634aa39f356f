// glapi.h - the GL entry-point table: every GL call of the program goes through `gl`.
//
// resolveGl(lookup) fills the table by name once a context is current and succeeds only
// when glGetString(GL_VERSION) yields a "major.minor" version. RUVO_GL_FUNCTIONS is the one
// list of entry points: X(result, field, GL name, parameters) each. The table, its
// resolution and the test recorders (tests/support/glrecorder.h) are all made from it.
#pragma once
#include <GL/gl.h>

#define RUVO_GL_FUNCTIONS(X)                                                                       \
  X(void, begin, glBegin, (GLenum mode))                                                           \
  X(void, bindTexture, glBindTexture, (GLenum target, GLuint texture))                             \
  X(void, blendFunc, glBlendFunc, (GLenum sfactor, GLenum dfactor))                                \
  X(void, clear, glClear, (GLbitfield mask))                                                       \
  X(void, clearColor, glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a))              \
  X(void, color4f, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                        \
  X(void, disable, glDisable, (GLenum cap))                                                        \
  X(void, enable, glEnable, (GLenum cap))                                                          \
  X(void, end, glEnd, ())                                                                          \
  X(void, genTextures, glGenTextures, (GLsizei n, GLuint * textures))                              \
  X(void, loadIdentity, glLoadIdentity, ())                                                        \
  X(void, matrixMode, glMatrixMode, (GLenum mode))                                                 \
  X(void, ortho, glOrtho,                                                                          \
    (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)) \
  X(void, texCoord2f, glTexCoord2f, (GLfloat s, GLfloat t))                                        \
  X(void, texImage2D, glTexImage2D,                                                                \
    (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,              \
     GLint border, GLenum format, GLenum type, const GLvoid *pixels))                              \
  X(void, texParameterf, glTexParameterf, (GLenum target, GLenum pname, GLfloat param))            \
  X(void, texParameteri, glTexParameteri, (GLenum target, GLenum pname, GLint param))              \
  X(void, vertex2f, glVertex2f, (GLfloat x, GLfloat y))                                            \
  X(void, viewport, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height))                 \
  X(const GLubyte *, getString, glGetString, (GLenum name))

struct GlApi {
// A return type and a parameter list cannot be parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define RUVO_GL_FIELD(ret, field, name, params) ret(APIENTRY *field) params;
  RUVO_GL_FUNCTIONS(RUVO_GL_FIELD)
#undef RUVO_GL_FIELD
};

extern GlApi gl;

// Looks every entry point up by its GL name; returns false (table unusable) when one is
// missing or the version string does not read as "major.minor".
typedef void *(*GlLookup)(const char *name);
bool resolveGl(GlLookup lookup);

// Fills the table for the current context from the system's GL library, as resolveGl does:
// glresolve_sdl.cpp through SDL, glresolve_win.cpp from opengl32.dll, glresolve_web.cpp from the
// browser build's own GL emulation. False when the library or an entry point is missing.
bool resolveEntryPoints();

// True when a GL_VERSION string starts with "major.minor".
bool readsAsGlVersion(const char *version);
