// softgl.cpp - the entry-point table of the CPU back end: GL's state as the picture sets it
// (matrices, viewport, colour, texture coordinate, bindings, switches) and the assembly of
// quads, fans and strips into triangles, each painted as soon as its last vertex arrives.
#include "softgl.h"

#include <cmath>
#include <cstring>

#include "glapi.h"
#include "softstate.h"

uint8_t softPixels[softFrameBytes];

// Column-major 4 x 4 matrices, as GL keeps them.
static float projection[16], modelView[16];
static float *currentMatrix = modelView;
static GLint viewX, viewY, viewW = softWidth, viewH = softHeight;
static float clearRgb[3];
static float colour[4] = {1, 1, 1, 1};
static float texS, texT;
static GLuint boundTexture;
static GLuint nextTextureName = 1;
static bool texturing, blending;
static GLenum blendSource = GL_ONE, blendDestination = GL_ZERO;

// The primitive being assembled: its mode, the vertices it still needs and how many came.
static GLenum primitiveMode;
static bool assembling;
static SoftVertex held[3];
static int32_t vertexCount;
static SoftPaint paint;
// An untextured fan is kept whole until its end, to be painted as one polygon, while it fits
// and its colour stays.
static SoftVertex fan[softFanLimit];
static bool keepingFan;

// The entry points, named as the table's fields.
namespace soft {

static void setIdentity(float *m) {
  memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1;
}

static bool sameColour() {
  for (int c = 0; c < 4; ++c)
    if (paint.colour[c] != colour[c]) return false;
  return true;
}

// The kept fan's triangles one by one, from then on as they come.
static void paintFanTriangles() {
  for (int32_t k = 2; k < vertexCount; ++k) paintTriangle(fan[0], fan[k - 1], fan[k], paint);
  if (vertexCount > 0) held[0] = fan[0];
  if (vertexCount > 1) held[1] = fan[vertexCount - 1];
  keepingFan = false;
}

static void APIENTRY begin(GLenum mode) {
  primitiveMode = mode;
  assembling = true;
  vertexCount = 0;
  paint.texture = nullptr;
  paint.levelCount = 0;
  if (texturing) {
    const SoftTexture &texture = softTextures[boundTexture];
    paint.levelCount = usableLevels(texture);
    if (paint.levelCount > 0) paint.texture = &texture;
  }
  // The picture blends with these factors only; any others draw as with blending off.
  paint.blend =
      blending && blendSource == GL_SRC_ALPHA && blendDestination == GL_ONE_MINUS_SRC_ALPHA;
  keepingFan = mode == GL_TRIANGLE_FAN && !paint.texture;
}

static void APIENTRY bindTexture(GLenum target, GLuint texture) {
  // A name past the slots (never handed out) binds the default texture.
  if (target == GL_TEXTURE_2D) boundTexture = texture < softTextureSlots ? texture : 0;
}

static void APIENTRY blendFunc(GLenum sfactor, GLenum dfactor) {
  blendSource = sfactor;
  blendDestination = dfactor;
}

static void APIENTRY clear(GLbitfield mask) {
  if (!(mask & GL_COLOR_BUFFER_BIT)) return;
  uint8_t rgb[3];
  for (int c = 0; c < 3; ++c) rgb[c] = (uint8_t)lrintf(clearRgb[c] * 255.0f);
  // The first row pixel by pixel, every other row a copy of it.
  const size_t rowBytes = (size_t)softWidth * 3;
  for (size_t i = 0; i < rowBytes; i += 3) memcpy(softPixels + i, rgb, 3);
  for (size_t at = rowBytes; at < softFrameBytes; at += rowBytes)
    memcpy(softPixels + at, softPixels, rowBytes);
}

static void APIENTRY clearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf) {
  clearRgb[0] = clampUnit(r);
  clearRgb[1] = clampUnit(g);
  clearRgb[2] = clampUnit(b);
}

static void APIENTRY color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  colour[0] = clampUnit(r);
  colour[1] = clampUnit(g);
  colour[2] = clampUnit(b);
  colour[3] = clampUnit(a);
}

static void setSwitch(GLenum cap, bool on) {
  if (cap == GL_TEXTURE_2D) texturing = on;
  if (cap == GL_BLEND) blending = on;
}
static void APIENTRY disable(GLenum cap) { setSwitch(cap, false); }
static void APIENTRY enable(GLenum cap) { setSwitch(cap, true); }

static void APIENTRY end() {
  if (keepingFan && !paintConvexFan(fan, vertexCount, paint)) paintFanTriangles();
  keepingFan = false;
  assembling = false;
}

// Names are handed out once each; past the last slot there are none left (0).
static void APIENTRY genTextures(GLsizei n, GLuint *textures) {
  for (GLsizei i = 0; i < n; ++i)
    textures[i] = nextTextureName < softTextureSlots ? nextTextureName++ : 0;
}

static void APIENTRY loadIdentity() { setIdentity(currentMatrix); }

static void APIENTRY matrixMode(GLenum mode) {
  currentMatrix = mode == GL_PROJECTION ? projection : modelView;
}

// Multiplies the current matrix by the orthographic projection, in single precision as GL's
// own matrix code does.
static void APIENTRY ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                           GLdouble zNear, GLdouble zFar) {
  float l = (float)left, r = (float)right, b = (float)bottom, t = (float)top;
  float n = (float)zNear, f = (float)zFar;
  float m[16] = {};
  m[0] = 2.0f / (r - l);
  m[5] = 2.0f / (t - b);
  m[10] = -2.0f / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  m[15] = 1.0f;
  float product[16];
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum = sum + currentMatrix[k * 4 + row] * m[col * 4 + k];
      product[col * 4 + row] = sum;
    }
  memcpy(currentMatrix, product, sizeof product);
}

static void APIENTRY texCoord2f(GLfloat s, GLfloat t) {
  texS = s;
  texT = t;
}

static void APIENTRY texImage2D(GLenum target, GLint level, GLint, GLsizei width, GLsizei height,
                                GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
  if (target != GL_TEXTURE_2D || level < 0 || level >= softLevelLimit || border != 0) return;
  if (format != GL_RGBA || type != GL_UNSIGNED_BYTE || width < 0 || height < 0) return;
  storeLevel(softTextures[boundTexture], level, width, height, (const uint8_t *)pixels);
}

static void setParameter(GLenum target, GLenum pname, GLint param) {
  if (target != GL_TEXTURE_2D) return;
  SoftTexture &texture = softTextures[boundTexture];
  if (pname == GL_TEXTURE_MIN_FILTER) texture.minFilter = (GLenum)param;
  if (pname == GL_TEXTURE_MAG_FILTER) texture.magFilter = (GLenum)param;
  if (pname == GL_TEXTURE_WRAP_S) texture.wrapS = (GLenum)param;
  if (pname == GL_TEXTURE_WRAP_T) texture.wrapT = (GLenum)param;
}
static void APIENTRY texParameterf(GLenum target, GLenum pname, GLfloat param) {
  setParameter(target, pname, (GLint)param);
}
static void APIENTRY texParameteri(GLenum target, GLenum pname, GLint param) {
  setParameter(target, pname, param);
}

// Object position to frame position: model-view, projection, then the viewport, y turned
// downwards. Each product and sum in single precision, in GL's order.
static SoftVertex transformed(float x, float y) {
  float eye[4], clip[4];
  for (int row = 0; row < 4; ++row)
    eye[row] = modelView[row] * x + modelView[4 + row] * y + modelView[12 + row];
  for (int row = 0; row < 4; ++row)
    clip[row] = projection[row] * eye[0] + projection[4 + row] * eye[1] +
                projection[8 + row] * eye[2] + projection[12 + row] * eye[3];
  float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
  float halfW = (float)viewW * 0.5f, halfH = (float)viewH * 0.5f;
  SoftVertex v;
  v.x = nx * halfW + ((float)viewX + halfW);
  v.y = ny * -halfH + ((float)(softHeight - viewY) - halfH);
  v.s = texS;
  v.t = texT;
  return v;
}

static void APIENTRY vertex2f(GLfloat x, GLfloat y) {
  if (!assembling) return;
  SoftVertex v = transformed(x, y);
  if (keepingFan && (vertexCount == softFanLimit || (vertexCount > 0 && !sameColour())))
    paintFanTriangles();
  memcpy(paint.colour, colour, sizeof colour);
  if (keepingFan) {
    fan[vertexCount++] = v;
    return;
  }
  int32_t k = vertexCount++;
  switch (primitiveMode) {
    case GL_TRIANGLES:
      if (k % 3 < 2) {
        held[k % 3] = v;
      } else {
        paintTriangle(held[0], held[1], v, paint);
      }
      break;
    case GL_QUADS:
      if (k % 4 < 3) {
        held[k % 4] = v;
      } else {
        paintTriangle(held[0], held[1], held[2], paint);
        paintTriangle(held[0], held[2], v, paint);
      }
      break;
    case GL_TRIANGLE_FAN:
      // held[0] is the pivot, held[1] the previous vertex.
      if (k >= 2) paintTriangle(held[0], held[1], v, paint);
      held[k == 0 ? 0 : 1] = v;
      break;
    case GL_TRIANGLE_STRIP:
      // Every triangle keeps the first one's winding: odd ones swap their first two.
      if (k >= 2) {
        if (k % 2 == 0) {
          paintTriangle(held[0], held[1], v, paint);
        } else {
          paintTriangle(held[1], held[0], v, paint);
        }
      }
      if (k >= 2) held[0] = held[1];
      held[k >= 1 ? 1 : 0] = v;
      break;
    default:
      break;  // points and lines are never drawn by the picture
  }
}

static void APIENTRY viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  viewX = x;
  viewY = y;
  viewW = width;
  viewH = height;
}

static const GLubyte *APIENTRY getString(GLenum name) {
  return (const GLubyte *)(name == GL_VERSION ? "1.1 ruvo" : "ruvo");
}

}  // namespace soft

void useSoftGl() {
  freeTextures();
  memset(softPixels, 0, sizeof softPixels);
  soft::setIdentity(projection);
  soft::setIdentity(modelView);
  currentMatrix = modelView;
  viewX = viewY = 0;
  viewW = softWidth;
  viewH = softHeight;
  memset(clearRgb, 0, sizeof clearRgb);
  colour[0] = colour[1] = colour[2] = colour[3] = 1;
  texS = texT = 0;
  boundTexture = 0;
  nextTextureName = 1;
  texturing = blending = assembling = false;
  blendSource = GL_ONE;
  blendDestination = GL_ZERO;
// A return type and a parameter list cannot be parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define RUVO_SOFT_ENTRY(ret, field, name, params) gl.field = soft::field;
  RUVO_GL_FUNCTIONS(RUVO_SOFT_ENTRY)
#undef RUVO_SOFT_ENTRY
}

const uint8_t *softFrame() { return softPixels; }
