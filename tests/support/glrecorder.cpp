// glrecorder.cpp - recording and no-op GL tables for tests and benchmarks, made from the
// entry-point list in glapi.h: one function per entry, in whatever order the list has.
#include "glrecorder.h"

#include <cstring>

#include "glapi.h"

std::vector<GlCall> glCalls;
static GLuint nextTexture;

// A call's record: every argument as a number (enums and ints by value, floats exactly).
// Pointer arguments take the two overloads below.
template <typename... Args>
static void note(bool recording, const char *name, Args... args) {
  if (recording) glCalls.push_back({name, {(double)args...}, {}});
}

// Texture names are handed out as 1, 2, 3, ...; only the count is recorded.
static void note(bool recording, const char *name, GLsizei n, GLuint *textures) {
  for (GLsizei i = 0; i < n; ++i) textures[i] = ++nextTexture;
  if (recording) glCalls.push_back({name, {(double)n}, {}});
}

// The image handed over is recorded with the numbers: width x height RGBA words.
static void note(bool recording, const char *name, GLenum target, GLint level, GLint internal,
                 GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type,
                 const GLvoid *pixels) {
  if (!recording) return;
  GlCall call{name,
              {(double)target, (double)level, (double)internal, (double)w, (double)h,
               (double)border, (double)format, (double)type},
              {}};
  if (pixels && w > 0 && h > 0) {
    call.pixels.resize((size_t)w * (size_t)h);
    memcpy(call.pixels.data(), pixels, call.pixels.size() * 4);
  }
  glCalls.push_back(std::move(call));
}

template <typename Result>
static Result answer(bool recording);
template <>
void answer<void>(bool) {}
template <>
const GLubyte *answer<const GLubyte *>(bool recording) {
  return (const GLubyte *)(recording ? "2.1 recorder" : "2.1 no-op");
}

// The table entry for the GL function `name` whose pointer type is Entry.
template <typename Entry, const char *name, bool recording>
struct GlStandIn;
template <typename Result, typename... Args, const char *name, bool recording>
struct GlStandIn<Result(APIENTRY *)(Args...), name, recording> {
  static Result APIENTRY call(Args... args) {
    note(recording, name, args...);
    return answer<Result>(recording);
  }
};

#define RUVO_GL_NAME(ret, field, name, params) static constexpr char field##Name[] = #name;
RUVO_GL_FUNCTIONS(RUVO_GL_NAME)
#undef RUVO_GL_NAME

template <bool recording>
static GlApi standInTable() {
  GlApi table{};
#define RUVO_GL_STAND_IN(ret, field, name, params) \
  table.field = GlStandIn<decltype(table.field), field##Name, recording>::call;
  RUVO_GL_FUNCTIONS(RUVO_GL_STAND_IN)
#undef RUVO_GL_STAND_IN
  return table;
}

void useGlRecorder() {
  glCalls.clear();
  nextTexture = 0;
  gl = standInTable<true>();
}

void useGlNoop() {
  nextTexture = 0;
  gl = standInTable<false>();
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
