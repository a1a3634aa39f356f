// frame_test.cpp - drawFrame and drawBody as recorded at the GL table.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "gfx.h"
#include "glrecorder.h"
#include "glyphcells.h"
#include "worldstart.h"

namespace {

typedef std::vector<double> Args;

// One glBegin..glEnd of the recorded stream, with the colour current at its glBegin.
struct Shape {
  double mode;
  Args colour;
  std::vector<Args> vertices;
};

std::vector<Shape> shapes() {
  std::vector<Shape> out;
  Args colour;
  for (const GlCall &c : glCalls) {
    if (c.name == "glColor4f") colour = c.args;
    if (c.name == "glBegin") out.push_back({c.args[0], colour, {}});
    if (c.name == "glVertex2f") out.back().vertices.push_back(c.args);
  }
  return out;
}

Args colourOf(uint32_t argb) {
  return {((argb >> 16) & 255) / 256.0, ((argb >> 8) & 255) / 256.0, (argb & 255) / 256.0,
          (argb >> 24) / 256.0};
}

void putSpark(int slot, float x, float y, int32_t life, int32_t age) {
  sparks[slot] = {x, y, life, age};
}

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    startWorld();
    layerTex[0] = 11;
    layerTex[1] = 12;
    layerTex[2] = 13;
    fontTex = 14;
    useGlRecorder();
  }
};

const int afterIntro = 20000;
const size_t layersAndClear = 4 + 42;

TEST_F(Frame, IntroFrameWithoutBodiesIsClearLayersAndOverlay) {
  drawFrame(5000);
  EXPECT_EQ(glCalls.size(), layersAndClear + 7);
  const char *opening[] = {"glEnable", "glBlendFunc", "glClearColor", "glClear"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(glCalls[i].name, opening[i]);
  EXPECT_EQ(glCalls[0].args, Args{GL_BLEND});
  EXPECT_EQ(glCalls[1].args, (Args{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(glCalls[2].args, (Args{0, 0, 0, 1}));
  EXPECT_EQ(glCalls[3].args, Args{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT});
  std::vector<GlCall> binds = glCallsNamed("glBindTexture");
  ASSERT_EQ(binds.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(binds[i].args[1], 11 + i);
}

// Calls a frame spends on one thing in the world, beyond the clear and the layers.
TEST_F(Frame, CallsPerBodyAndSpark) {
  const struct {
    const char *what;
    void (*put)();
    size_t calls;
  } cases[] = {
      {"nothing", [] {}, 0},
      {"spark of age 69", [] { putSpark(0, 480, 270, 1, 69); }, 406},
      {"spark without life", [] { putSpark(0, 480, 270, 0, 69); }, 0},
      {"pebble", [] { putBody(5, Pebble, 100, 100, 8); }, 38},
      {"letter of radius 20", [] { putBody(5, Letter, 100, 100, 20, 'A'); }, 183},
      {"free slot",
       [] {
         putBody(5, Letter, 100, 100, 20, 'A');
         bodies[5].life = 0;
       },
       0},
      {"segment", [] { putBody(1, Segment, 100, 100, 20); }, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    startWorld();
    c.put();
    useGlRecorder();
    drawFrame(afterIntro);
    EXPECT_EQ(glCalls.size(), layersAndClear + c.calls);
  }
}

// The three layers of the frame at t: each covers the whole screen, wobbling by at most
// `wobble` pixels at each edge (2 for the sky, 4 for the others), except that layer 1 is
// held `slide` pixels above its place and layer 2 `slide` pixels left of it. The edges are
// float sums of some hundred pixels, so they are compared to a hundredth of a pixel.
void expectLayers(int32_t t, int32_t slide) {
  useGlRecorder();
  drawFrame(t);
  std::vector<Shape> s = shapes();
  ASSERT_GE(s.size(), 3u);
  const double wobble[3] = {2, 4, 4}, near = 0.01;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "layer " << i << " at t = " << t);
    ASSERT_EQ(s[i].vertices.size(), 4u);
    double dx = i == 2 ? slide : 0, dy = i == 1 ? slide : 0;
    double left = s[i].vertices[0][0] + dx, top = s[i].vertices[0][1] + dy;
    double right = s[i].vertices[3][0] + dx, bottom = s[i].vertices[3][1] + dy;
    EXPECT_LE(left, near);
    EXPECT_GE(left, -wobble[i] - near);
    EXPECT_LE(top, near);
    EXPECT_GE(top, -wobble[i] - near);
    EXPECT_GE(right, 960 - near);
    EXPECT_LE(right, 960 + 2 * wobble[i] + near);
    EXPECT_GE(bottom, 540 - near);
    EXPECT_LE(bottom, 540 + 2 * wobble[i] + near);
  }
}

TEST_F(Frame, IntroSlideAndOverlay) {
  const struct {
    int32_t t, slide, alphaByte;  // alphaByte -1: no overlay
  } cases[] = {
      {1, 399, 254},
      {1000, 388, 229},
      {5000, 200, 127},
      {7500, 62, 63},
      {9961, 0, 0},
      {9999, 0, 0},
      {10000, 0, -1},
      {123456, 0, -1},
      // Past the clock's 2^31 ms wrap the time is negative: long after the intro.
      {-1, 0, -1},
      {-2000000000, 0, -1},
      {INT32_MIN, 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "t = " << c.t);
    EXPECT_EQ(introSlide(c.t), c.slide);
    if (c.alphaByte >= 0) {
      EXPECT_EQ(overlayAlphaByte(c.t), c.alphaByte);
    }

    expectLayers(c.t, c.slide);
    std::vector<Shape> s = shapes();
    ASSERT_EQ(s.size(), c.alphaByte >= 0 ? 4u : 3u);
    if (c.alphaByte < 0) continue;
    EXPECT_EQ(glCalls.size(), layersAndClear + 7);
    EXPECT_EQ(s[3].mode, GL_TRIANGLE_STRIP);
    EXPECT_EQ(s[3].colour, (Args{0, 0, 0, c.alphaByte / 256.0}));
    EXPECT_EQ(s[3].vertices, (std::vector<Args>{{0, 0}, {0, 540}, {960, 0}, {960, 540}}));
  }
}

// Through the intro layer 1 comes down from above and layer 2 in from the left, by the
// slide of each moment; after it every layer covers the whole screen, within its wobble.
TEST_F(Frame, LayersSlideInThenCoverTheScreen) {
  for (int32_t t = 0; t < 400000; t += t < 10000 ? 101 : 997) {
    expectLayers(t, introSlide(t));
    if (HasFailure()) return;
  }
}

TEST_F(Frame, SparksGrowAndFadeInSlotOrder) {
  sparkHead = 50;
  putSpark(100, 300, 200, 50, 1);
  putSpark(3, 600, 400, 1, 69);
  drawFrame(afterIntro);
  std::vector<Shape> s = shapes();
  ASSERT_EQ(s.size(), 5u);
  float big = (float)(pow(69.0, 2.5) * 0.01);
  EXPECT_NEAR(big, 395.48, 0.005);
  EXPECT_EQ(s[3].mode, GL_TRIANGLE_FAN);
  EXPECT_EQ(s[3].colour, (Args{0, 0, 0, 0.00390625}));
  EXPECT_EQ(s[3].vertices.size(), 400u);
  EXPECT_EQ(s[3].vertices[0], (Args{600, (float)(400.0 + big)}));
  EXPECT_EQ(s[4].colour, (Args{0, 0, 0, 0.1953125}));
  EXPECT_EQ(s[4].vertices.size(), 5u);
  EXPECT_EQ(s[4].vertices[0], (Args{300, (float)(200.0 + 0.01f)}));
}

TEST_F(Frame, LetterDiscsShadingAndGlyphs) {
  putBody(7, Letter, 500, 300, 16.625f, 'A');
  drawFrame(afterIntro);
  std::vector<Shape> s = shapes();
  ASSERT_EQ(s.size(), 3u + 7u);
  const struct {
    float cx, cy, r;
    uint32_t colour;
  } discs[] = {
      {503, 303, 16.625f, 0x3f000000},
      {500, 300, 16.625f, 0xaf007fff},
      {501.6625f, 301.6625f, 14.9625f, 0x0f000000},
      {503.325f, 303.325f, 13.3f, 0x0f000000},
      {504.9875f, 304.9875f, 11.6375f, 0x0f000000},
  };
  for (int k = 0; k < 5; ++k) {
    const Shape &d = s[3 + k];
    SCOPED_TRACE(testing::Message() << "disc " << k);
    EXPECT_EQ(d.colour, colourOf(discs[k].colour));
    EXPECT_EQ(d.vertices.size(), (size_t)floor(discs[k].r) + 5);
    EXPECT_EQ(d.vertices[0], (Args{discs[k].cx, (float)((double)discs[k].cy + discs[k].r)}));
  }
  const struct {
    float x, y;
    uint32_t colour;
  } glyphs[] = {{496, 296, 0xff000000}, {494, 294, 0xffff7f00}};
  for (int k = 0; k < 2; ++k) {
    const Shape &g = s[8 + k];
    SCOPED_TRACE(testing::Message() << "glyph " << k);
    EXPECT_EQ(g.colour, colourOf(glyphs[k].colour));
    ASSERT_EQ(g.vertices.size(), 8u);
    EXPECT_EQ(g.vertices[0], (Args{glyphs[k].x, glyphs[k].y}));
    EXPECT_EQ(g.vertices[7], (Args{glyphs[k].x + 16, glyphs[k].y + 16}));
  }
  std::vector<GlCall> binds = glCallsNamed("glBindTexture");
  ASSERT_EQ(binds.size(), 5u);
  EXPECT_EQ(binds[3].args[1], 14);
  EXPECT_EQ(binds[4].args[1], 14);
}

// A Letter with a glyph of its own draws it from the glyph page: cell 65 is column 1 of row
// 1, sampled as the atlas is, 1/64 of the cell inside its top left and 62/64 of it wide, as
// one quad.
TEST_F(Frame, LetterWithAGlyphDrawsItsCell) {
  glyphTex = 15;
  glyphPageHeight = 2 * glyphCellPx;
  putBody(7, Letter, 500, 300, 16.625f, 'A');
  bodies[7].glyph = 66;
  drawFrame(afterIntro);
  std::vector<Shape> s = shapes();
  ASSERT_EQ(s.size(), 3u + 7u);
  EXPECT_EQ(s[8].colour, colourOf(0xff000000));
  EXPECT_EQ(s[9].colour, colourOf(0xffff7f00));
  std::vector<GlCall> binds = glCallsNamed("glBindTexture");
  ASSERT_EQ(binds.size(), 5u);
  EXPECT_EQ(binds[3].args[1], 15);
  EXPECT_EQ(binds[4].args[1], 15);
  std::vector<GlCall> coords = glCallsNamed("glTexCoord2f");
  ASSERT_EQ(coords.size(), 12u + 8u);  // the three layers', then the two glyphs'
  EXPECT_EQ(coords[12].args, (Args{32.5f / 2048, 32.5f / 64}));
  EXPECT_EQ(coords[15].args, (Args{63.5f / 2048, 63.5f / 64}));
  ASSERT_EQ(s[9].vertices.size(), 4u);
  EXPECT_EQ(s[9].vertices[0], (Args{494, 294}));
  EXPECT_EQ(s[9].vertices[3], (Args{510, 310}));
  glyphTex = 0;
  glyphPageHeight = 0;
}

TEST_F(Frame, PebbleIsShadowAndDiscOnly) {
  putBody(9, Pebble, 200, 100, 8);
  drawFrame(afterIntro);
  std::vector<Shape> s = shapes();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[3].colour, colourOf(0x3f000000));
  EXPECT_EQ(s[3].vertices[0], (Args{203, 111}));
  EXPECT_EQ(s[4].colour, colourOf(0xaf007fff));
  EXPECT_EQ(s[4].vertices[0], (Args{200, 108}));
  EXPECT_EQ(glCountNamed("glBindTexture"), 3u);
}

TEST_F(Frame, BodiesInSlotOrderOverSparks) {
  putBody(9, Pebble, 200, 100, 8);
  putBody(4, Pebble, 400, 100, 8);
  putSpark(120, 10, 10, 30, 10);
  drawFrame(afterIntro);
  std::vector<Shape> s = shapes();
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[3].colour, colourOf(30u << 24));
  EXPECT_EQ(s[4].vertices[0][0], 403);
  EXPECT_EQ(s[6].vertices[0][0], 203);
}

// The body's character goes out as a one-byte text, taken as an unsigned code.
TEST_F(Frame, LetterCharacterIsItsGlyphCell) {
  putBody(2, Letter, 100, 100, 16, (int8_t)-1);
  drawFrame(afterIntro);
  std::vector<GlCall> t = glCallsNamed("glTexCoord2f");
  ASSERT_EQ(t.size(), 3u * 4u + 2u * 4u);
  EXPECT_EQ(t[12].args, (Args{0.9384765625, 0.9384765625}));
}

}  // namespace
