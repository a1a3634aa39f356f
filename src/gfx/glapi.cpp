// glapi.cpp - the GL entry-point table and its resolution by name.
#include "glapi.h"

#include <cctype>

GlApi gl;

bool readsAsGlVersion(const char *version) {
  if (!version) return false;
  const char *p = version;
  if (!isdigit((unsigned char)*p)) return false;
  while (isdigit((unsigned char)*p)) ++p;
  return *p == '.' && isdigit((unsigned char)p[1]);
}

bool resolveGl(GlLookup lookup) {
  GlApi table{};
  bool complete = true;
// A return type and a parameter list cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define RUVO_GL_RESOLVE(ret, field, name, params)                        \
  table.field = reinterpret_cast<ret(APIENTRY *) params>(lookup(#name)); \
  complete = complete && table.field != nullptr;
  // NOLINTEND(bugprone-macro-parentheses)
  RUVO_GL_FUNCTIONS(RUVO_GL_RESOLVE)
#undef RUVO_GL_RESOLVE
  if (!complete) return false;
  if (!readsAsGlVersion(reinterpret_cast<const char *>(table.getString(GL_VERSION)))) return false;
  gl = table;
  return true;
}
