// glrecorder.cpp - recording and no-op GL tables for tests and benchmarks.
#include "glrecorder.h"

#include <cstring>

#include "glapi.h"

std::vector<GlCall> glCalls;
static GLuint nextTexture;

static void rec(const char *name, std::vector<double> args) {
  glCalls.push_back({name, std::move(args), {}});
}

static void APIENTRY rBegin(GLenum m) { rec("glBegin", {(double)m}); }
static void APIENTRY rBindTexture(GLenum t, GLuint x) {
  rec("glBindTexture", {(double)t, (double)x});
}
static void APIENTRY rBlendFunc(GLenum s, GLenum d) { rec("glBlendFunc", {(double)s, (double)d}); }
static void APIENTRY rClear(GLbitfield m) { rec("glClear", {(double)m}); }
static void APIENTRY rClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  rec("glClearColor", {r, g, b, a});
}
static void APIENTRY rColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  rec("glColor4f", {r, g, b, a});
}
static void APIENTRY rDisable(GLenum c) { rec("glDisable", {(double)c}); }
static void APIENTRY rEnable(GLenum c) { rec("glEnable", {(double)c}); }
static void APIENTRY rEnd() { rec("glEnd", {}); }
static void APIENTRY rGenTextures(GLsizei n, GLuint *t) {
  for (GLsizei i = 0; i < n; ++i) t[i] = ++nextTexture;
  rec("glGenTextures", {(double)n});
}
static void APIENTRY rLoadIdentity() { rec("glLoadIdentity", {}); }
static void APIENTRY rMatrixMode(GLenum m) { rec("glMatrixMode", {(double)m}); }
static void APIENTRY rTexCoord2f(GLfloat s, GLfloat t) { rec("glTexCoord2f", {s, t}); }
static void APIENTRY rTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h,
                                 GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
  GlCall call{"glTexImage2D",
              {(double)target, (double)level, (double)internal, (double)w, (double)h,
               (double)border, (double)format, (double)type},
              {}};
  if (pixels && w > 0 && h > 0) {
    call.pixels.resize((size_t)w * (size_t)h);
    memcpy(call.pixels.data(), pixels, call.pixels.size() * 4);
  }
  glCalls.push_back(std::move(call));
}
static void APIENTRY rTexParameterf(GLenum t, GLenum p, GLfloat v) {
  rec("glTexParameterf", {(double)t, (double)p, v});
}
static void APIENTRY rTexParameteri(GLenum t, GLenum p, GLint v) {
  rec("glTexParameteri", {(double)t, (double)p, (double)v});
}
static void APIENTRY rVertex2f(GLfloat x, GLfloat y) { rec("glVertex2f", {x, y}); }
static void APIENTRY rViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  rec("glViewport", {(double)x, (double)y, (double)w, (double)h});
}
static const GLubyte *APIENTRY rGetString(GLenum n) {
  rec("glGetString", {(double)n});
  return (const GLubyte *)"2.1 recorder";
}

void useGlRecorder() {
  glCalls.clear();
  nextTexture = 0;
  gl = {rBegin,         rBindTexture, rBlendFunc,  rClear,      rClearColor,
        rColor4f,       rDisable,     rEnable,     rEnd,        rGenTextures,
        rLoadIdentity,  rMatrixMode,  rTexCoord2f, rTexImage2D, rTexParameterf,
        rTexParameteri, rVertex2f,    rViewport,   rGetString};
}

static void APIENTRY nEnum(GLenum) {}
static void APIENTRY nEnum2(GLenum, GLuint) {}
static void APIENTRY nBlend(GLenum, GLenum) {}
static void APIENTRY nClear(GLbitfield) {}
static void APIENTRY nFloat4(GLfloat, GLfloat, GLfloat, GLfloat) {}
static void APIENTRY nVoid() {}
static void APIENTRY nGenTextures(GLsizei n, GLuint *t) {
  for (GLsizei i = 0; i < n; ++i) t[i] = ++nextTexture;
}
static void APIENTRY nFloat2(GLfloat, GLfloat) {}
static void APIENTRY nTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                 const GLvoid *) {}
static void APIENTRY nTexParameterf(GLenum, GLenum, GLfloat) {}
static void APIENTRY nTexParameteri(GLenum, GLenum, GLint) {}
static void APIENTRY nViewport(GLint, GLint, GLsizei, GLsizei) {}
static const GLubyte *APIENTRY nGetString(GLenum) { return (const GLubyte *)"2.1 no-op"; }

void useGlNoop() {
  nextTexture = 0;
  gl = {nEnum,          nEnum2,         nBlend,       nClear,    nFloat4,   nFloat4, nEnum,
        nEnum,          nVoid,          nGenTextures, nVoid,     nEnum,     nFloat2, nTexImage2D,
        nTexParameterf, nTexParameteri, nFloat2,      nViewport, nGetString};
}

std::vector<GlCall> glCallsNamed(const std::string &name) {
  std::vector<GlCall> out;
  for (const GlCall &c : glCalls)
    if (c.name == name) out.push_back(c);
  return out;
}

size_t glCountNamed(const std::string &name) {
  size_t n = 0;
  for (const GlCall &c : glCalls) n += c.name == name;
  return n;
}
