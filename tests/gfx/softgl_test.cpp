// softgl_test.cpp - the CPU back end beside Mesa's software GL: greetings in three scripts
// drawn every half second of their first 30 s by both, and the cases where a fault would
// hide in a whole frame: the mip levels a minified quad reads, the pixels of a
// half-transparent disc and its fan's inner edges, a clamped image's border.
#include "softgl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app.h"
#include "backends.h"
#include "fixture.h"
#include "gfx.h"
#include "glyphcells.h"
#include "greetingfile.h"
#include "tempdir.h"
#include "worldstart.h"

namespace {

constexpr int frameBytes = 960 * 540 * 3;

// A box of the frame, ends excluded.
struct Box {
  int x0, y0, x1, y1;
};

// PSNR over RGB of the pixels of `mask` (all when empty); 99 for identical pixels.
double psnr(const uint8_t *a, const uint8_t *b, const std::vector<bool> &mask) {
  double squares = 0;
  long count = 0;
  for (int i = 0; i < 960 * 540; ++i) {
    if (!mask.empty() && !mask[i]) continue;
    for (int c = 0; c < 3; ++c) {
      double d = (double)a[i * 3 + c] - (double)b[i * 3 + c];
      squares += d * d;
    }
    count += 3;
  }
  if (count == 0 || squares == 0) return 99;
  return 10 * log10(255.0 * 255.0 * (double)count / squares);
}

// The pixels of every disc: the disc, its shadow and its character.
std::vector<bool> discPixels() {
  std::vector<bool> mask(960 * 540, false);
  for (const Body &b : bodies) {
    if (b.life == 0 || (b.kind != Letter && b.kind != Pebble)) continue;
    float left = std::min(b.x - b.radius, b.x - 6), top = std::min(b.y - b.radius, b.y - 6);
    float right = std::max(b.x + b.radius + 3, b.x + 12);
    float bottom = std::max(b.y + b.radius + 3, b.y + 12);
    int x0 = std::max(0, (int)floorf(left) - 1), y0 = std::max(0, (int)floorf(top) - 1);
    int x1 = std::min(960, (int)ceilf(right) + 1), y1 = std::min(540, (int)ceilf(bottom) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) mask[y * 960 + x] = true;
  }
  return mask;
}

class SoftGl : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openRealGl(), ""); }
  void TearDown() override {
    resetTextureCache();
    SDL_Quit();
  }
};

struct Greeting {
  const char *name, *text;
};
void PrintTo(const Greeting &g, std::ostream *out) { *out << g.name; }

class SoftGlGreeting : public SoftGl, public testing::WithParamInterface<Greeting> {};

// The world as the export runs it, at two frames a second: every frame of the first 30 s
// drawn by both back ends, the intro's fade and slide included.
TEST_P(SoftGlGreeting, EveryHalfSecondCloseToMesa) {
  char why[256];
  ASSERT_TRUE(readGreeting(tempFile("greeting.txt", GetParam().text).c_str(), why, sizeof why))
      << why;
  drawGlyphCells();  // afresh: a case before this one in the process may have drawn its own
  loadImagesIntoBoth();
  startWorld();
  std::vector<uint8_t> reference(frameBytes);
  int discFrames = 0;
  for (int64_t k = 0; k <= 60; ++k) {
    const int32_t t = (int32_t)((2 * k * 1000 + 2) / 4);
    FramePlan plan = planFrame(t, simTimeMs);
    for (int32_t i = 0; i < plan.ticks; ++i) stepWorld();
    useMesa();
    drawFrame(t);
    readRealFrame(reference.data());
    useCpu();
    drawFrame(t);
    std::vector<bool> discs = discPixels();
    double whole = psnr(reference.data(), softFrame(), {});
    double boxes = psnr(reference.data(), softFrame(), discs);
    EXPECT_GE(whole, 40.0) << "t = " << t;
    EXPECT_GE(boxes, 35.0) << "t = " << t;
    discFrames += boxes < 99 ? 1 : 0;
  }
  EXPECT_GT(discFrames, 30);  // the discs were there to be compared
}

INSTANTIATE_TEST_SUITE_P(Scripts, SoftGlGreeting,
                         testing::Values(Greeting{"Latin", "Happy New Year, friends!"},
                                         Greeting{"Chinese", "新年快乐，万事如意"},
                                         Greeting{"Emoji", "🎆🥂🎉✨🎇"}));

// A 64 x 64 texture whose levels are flat colours, each its own.
uint32_t levelsTexture() {
  GLuint tex = 0;
  gl.genTextures(1, &tex);
  gl.bindTexture(GL_TEXTURE_2D, tex);
  const uint8_t colours[7][4] = {{250, 0, 0, 255},   {0, 250, 0, 255},   {0, 0, 250, 255},
                                 {250, 250, 0, 255}, {0, 250, 250, 255}, {250, 0, 250, 255},
                                 {90, 90, 90, 255}};
  for (int level = 0, side = 64; side >= 1; ++level, side /= 2) {
    std::vector<uint8_t> texels((size_t)side * side * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = colours[level][i % 4];
    gl.texImage2D(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  texels.data());
  }
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLfloat)GL_CLAMP);
  gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLfloat)GL_CLAMP);
  return tex;
}

void clearToGrey() {
  gl.enable(GL_BLEND);
  gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.clearColor(0.25f, 0.5f, 0.75f, 1);
  gl.clear(GL_COLOR_BUFFER_BIT);
}

// Minified between two levels at several rates, and magnified.
void drawMinified() {
  clearToGrey();
  uint32_t tex = levelsTexture();
  const float sides[] = {50.0f, 33.3f, 21.7f, 16.0f, 12.4f, 7.9f, 3.1f, 150.0f};
  float x = 10;
  for (float side : sides) {
    drawImage(tex, x, 100.25f, side, side);
    x += side + 10;
  }
}

// Half-transparent fans overlapping: a pixel drawn twice, or missed, shows. Convex ones, one
// with a corner on a pixel's centre (its first, straight below the centre), and a concave one.
void drawHalfTransparentDiscs() {
  clearToGrey();
  drawCircle(480.3f, 270.7f, 37.2f, 37.2f, 0x80ffffff);
  drawCircle(500.5f, 280.5f, 20.0f, 20.0f, 0x807f00ff);
  drawCircle(100.0f, 100.0f, 6.5f, 6.5f, 0xaf007fff);
  drawCircle(700.25f, 400.75f, 150.0f, 60.0f, 0x3f000000);
  drawCircle(300.5f, 180.5f, 20.0f, 20.0f, 0x80ff0000);
  gl.color4f(0, 1, 0, 0.5f);
  gl.begin(GL_TRIANGLE_FAN);
  const float arrow[][2] = {{200, 400}, {260, 430.5f}, {230.25f, 400}, {260, 369.5f}};
  for (const auto &corner : arrow) gl.vertex2f(corner[0], corner[1]);
  gl.end();
}

// An image not on pixel boundaries, its edges blending into the transparent border.
void drawClampedImage() {
  clearToGrey();
  std::vector<uint32_t> texels(8 * 8);
  for (int i = 0; i < 64; ++i)
    texels[i] = rgba((uint32_t)(i * 4), (uint32_t)(255 - i * 3), (uint32_t)(i % 8 * 30), 255);
  writePng("clamped.png", 8, 8, texels);
  uint32_t tex = loadTexture((fixtureDir() + "/clamped.png").c_str());
  drawImage(tex, 100.25f, 100.6f, 37.3f, 29.1f);
  drawImage(tex, 300.0f, 50.0f, 200.0f, 120.0f);
}

struct Scene {
  const char *name;
  void (*draw)();
};
void PrintTo(const Scene &s, std::ostream *out) { *out << s.name; }

class SoftGlScene : public SoftGl, public testing::WithParamInterface<Scene> {};

TEST_P(SoftGlScene, EveryPixelWithinOneOfMesa) {
  std::vector<uint8_t> reference(frameBytes);
  GetParam().draw();
  readRealFrame(reference.data());
  resetTextureCache();
  useSoftGl();
  setupView(960, 540);
  GetParam().draw();
  const std::vector<uint8_t> got(softFrame(), softFrame() + frameBytes);
  // Afresh, the same bytes: nothing is left over from the first drawing.
  resetTextureCache();
  useSoftGl();
  setupView(960, 540);
  GetParam().draw();
  EXPECT_EQ(memcmp(softFrame(), got.data(), frameBytes), 0);
  int off = 0;
  for (int i = 0; i < frameBytes; ++i)
    if (abs(got[i] - reference[i]) > 1 && off++ < 5)
      ADD_FAILURE() << "pixel " << i / 3 % 960 << ", " << i / 3 / 960 << " channel " << i % 3
                    << ": " << (int)got[i] << " where Mesa has " << (int)reference[i];
  EXPECT_EQ(off, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftGlScene,
                         testing::Values(Scene{"Minified", drawMinified},
                                         Scene{"HalfTransparentDiscs", drawHalfTransparentDiscs},
                                         Scene{"ClampedImage", drawClampedImage}));

}  // namespace
