// primitives_test.cpp - drawCircle, drawImage and drawText as recorded at the GL table.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "gfx.h"
#include "glrecorder.h"

namespace {

// Draws circles, images and text into a recorder in place of GL, then checks the calls that were
// recorded. A test calls useGlRecorder before it draws, so that glCalls holds just the stream
// under test, and then compares names and arguments in order, picks calls out by name, or folds
// the stream into the state it leaves. Arguments are kept as doubles, which hold floats and GL
// enumerants exactly, so nearly all comparisons are for equality. The text tests set the global
// fontTex first, because its value is expected in the recorded bind.
typedef std::vector<double> Args;

// The GL state a recorded stream leaves; an empty field is state the stream never touched.
struct GlState {
  std::optional<bool> texture2D, blend;
  std::optional<Args> blendFunc, colour, texCoord;
  std::optional<double> boundTexture;
};

// Replays the calls in order, so the last write to a field wins. Calls and capabilities it does
// not know are skipped, and fields nobody wrote stay empty.
GlState stateAfter(const std::vector<GlCall> &calls) {
  GlState s;
  for (const GlCall &c : calls) {
    if (c.name == "glEnable" || c.name == "glDisable") {
      bool on = c.name == "glEnable";
      if (c.args[0] == GL_TEXTURE_2D) s.texture2D = on;
      if (c.args[0] == GL_BLEND) s.blend = on;
    } else if (c.name == "glBlendFunc") {
      s.blendFunc = c.args;
    } else if (c.name == "glColor4f") {
      s.colour = c.args;
    } else if (c.name == "glTexCoord2f") {
      s.texCoord = c.args;
    } else if (c.name == "glBindTexture") {
      // The first argument is the target, the second the texture's name.
      s.boundTexture = c.args[1];
    }
  }
  return s;
}

const Args standardBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

// The circle vertices computed directly: angle, sine and cosine afresh for every vertex,
// each through its own C library call.
double (*volatile sine)(double) = sin;
// Volatile makes the compiler load the pointer for every call, so it can neither work out the
// results in advance nor merge sine and cosine into one call.
double (*volatile cosine)(double) = cos;

// The count follows the larger radius: radii 10 and 20 give floor(20) + 5 = 25 vertices. The sums
// are done in double and rounded to float once at the end; another order of rounding could change
// the last bit and fail the exact comparison.
std::vector<Args> directCircle(float cx, float cy, float rx, float ry) {
  int n = (int)(floor((double)std::max(rx, ry)) + 5.0);
  std::vector<Args> out;
  for (int i = 0; i < n; ++i) {
    double a = (double)i * 6.283185307179586 / (double)(float)n;
    out.push_back(
        {(float)((double)cx + sine(a) * (double)rx), (float)((double)cy + cosine(a) * (double)ry)});
  }
  return out;
}

std::vector<Args> argsOf(const std::vector<GlCall> &calls) {
  std::vector<Args> out;
  for (const GlCall &c : calls) out.push_back(c.args);
  return out;
}

// The recorded stream is exactly these calls, in this order.
void expectCalls(const std::vector<std::pair<const char *, Args>> &expected) {
  // A failed ASSERT returns from this helper only, which is enough to keep the loop from indexing
  // past the end of either list.
  ASSERT_EQ(glCalls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(glCalls[i].name, expected[i].first) << i;
    EXPECT_EQ(glCalls[i].args, expected[i].second) << i;
  }
}

struct CircleCase {
  float cx, cy, rx, ry;
  int vertices;
};

TEST(DrawCircle, VertexCountsAndFan) {
  // The cases pin the rounding and the choice of radius: 10.9 still gives 15 vertices while 11
  // gives 16, and 10 by 20 gives as many as 20 by 10. Radius 0 keeps the minimum of 5.
  const CircleCase cases[] = {
      {100, 100, 0, 0, 5},
      {100, 100, 0.01f, 0.01f, 5},
      {100, 100, 10, 10, 15},
      {100, 100, 10.9f, 10.9f, 15},
      {100, 100, 11, 11, 16},
      {100, 100, 10, 20, 25},
      {100, 100, 20, 10, 25},
      {300, 200, 16.625f, 16.625f, 21},
      {300, 200, 27.75f, 27.75f, 32},
      {480, 270, 395.4804f, 395.4804f, 400},
  };
  for (const CircleCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "radii " << c.rx << ", " << c.ry);
    useGlRecorder();
    drawCircle(c.cx, c.cy, c.rx, c.ry, 0x80402010);
    // Five calls come before the vertices (disable, enable, blend function, colour, begin) and one
    // after them (end).
    ASSERT_EQ(glCalls.size(), 6u + c.vertices);
    EXPECT_EQ(glCalls[0].name, "glDisable");
    EXPECT_EQ(glCalls[0].args, Args{GL_TEXTURE_2D});
    EXPECT_EQ(glCalls[1].name, "glEnable");
    EXPECT_EQ(glCalls[1].args, Args{GL_BLEND});
    EXPECT_EQ(glCalls[2].name, "glBlendFunc");
    EXPECT_EQ(glCalls[2].args, standardBlend);
    EXPECT_EQ(glCalls[3].name, "glColor4f");
    // The colour is packed as ARGB but passed on as RGBA, each byte over 256: 0x40 is 0.25, 0x20
    // is 0.125, 0x10 is 0.0625, and the alpha 0x80 is 0.5.
    EXPECT_EQ(glCalls[3].args, (Args{0.25, 0.125, 0.0625, 0.5}));
    EXPECT_EQ(glCalls[4].name, "glBegin");
    EXPECT_EQ(glCalls[4].args, Args{GL_TRIANGLE_FAN});
    EXPECT_EQ(glCalls.back().name, "glEnd");
    std::vector<GlCall> vertices = glCallsNamed("glVertex2f");
    EXPECT_EQ(argsOf(vertices), directCircle(c.cx, c.cy, c.rx, c.ry));
    // Starts straight below the centre; every vertex lies on the ellipse (radius 0: all at
    // the centre).
    EXPECT_EQ(vertices[0].args, (Args{c.cx, (float)((double)c.cy + c.ry)}));
    for (const GlCall &v : vertices) {
      if (c.rx == 0) {
        EXPECT_EQ(v.args, (Args{c.cx, c.cy}));
      }
      // Tiny radii are left out: dividing by 0 is meaningless, and near 100 a float's rounding
      // error of some 4e-6, divided by 0.01, already exceeds the tolerance.
      if (c.rx < 1) continue;
      double ex = (v.args[0] - c.cx) / c.rx, ey = (v.args[1] - c.cy) / c.ry;
      EXPECT_NEAR(ex * ex + ey * ey, 1.0, 1e-4);
    }
  }
}

// Every vertex count, from the first circle of its count on and past the kept ones, gives
// exactly the vertices of the direct computation.
TEST(DrawCircle, SameVerticesForEveryCountAsTakenAfresh) {
  // The second pass asks for each count again after all the others were drawn, so a result that
  // depended on earlier circles would show.
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 1; n <= 1100; ++n) {
      // rx is the larger radius and floor(n - 4.5) + 5 is n, so each round draws exactly n
      // vertices. Counts below 5 need a negative radius: n = 1 takes rx = -3.5, whose floor is -4.
      float rx = (float)n - 4.5f, ry = rx - 0.25f, cx = 480.25f + (float)n, cy = 270.125f;
      useGlRecorder();
      drawCircle(cx, cy, rx, ry, 0xff000000);
      ASSERT_EQ(argsOf(glCallsNamed("glVertex2f")), directCircle(cx, cy, rx, ry)) << "n = " << n;
    }
  }
}

TEST(DrawCircle, TurnsCounterClockwiseOnScreen) {
  useGlRecorder();
  drawCircle(100, 100, 10, 10, 0xff000000);
  std::vector<GlCall> v = glCallsNamed("glVertex2f");
  ASSERT_EQ(v.size(), 15u);
  EXPECT_EQ(v[0].args, (Args{100, 110}));
  // a = 4 x 2pi / 15 is past a quarter turn: right of and above the centre (y grows down).
  EXPECT_GT(v[4].args[0], 100);
  // The angle is 96 degrees, whose cosine is about -0.105, so y is about 98.95.
  EXPECT_LT(v[4].args[1], 100);
}

// Dividing by 256 means that 0xff becomes 0.99609375 and never 1. Such fractions are exact in a
// float, so equality holds.
TEST(DrawCircle, ColoursThroughOneOver256) {
  const struct {
    uint32_t argb;
    Args rgba;
  } cases[] = {
      {0x3f000000, {0, 0, 0, 0.24609375}},
      {0xaf007fff, {0, 0.49609375, 0.99609375, 0.68359375}},
      {0x0f000000, {0, 0, 0, 0.05859375}},
      {0xffff7f00, {0.99609375, 0.49609375, 0, 0.99609375}},
      {0xffffffff, {0.99609375, 0.99609375, 0.99609375, 0.99609375}},
      {0x01000000, {0, 0, 0, 0.00390625}},
  };
  for (const auto &c : cases) {
    useGlRecorder();
    drawCircle(0, 0, 1, 1, c.argb);
    std::vector<GlCall> colours = glCallsNamed("glColor4f");
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].args, c.rgba) << std::hex << c.argb;
  }
}

// The strip runs top left, bottom left, top right, bottom right. Each texture coordinate must
// precede its vertex, since GL attaches the current one. No blend call is expected: an image is
// drawn with whatever blending is already set.
TEST(DrawImage, CornersAndTextureSquare) {
  useGlRecorder();
  drawImage(7, 0, 0, 960, 540);
  const std::vector<std::pair<const char *, Args>> expected = {
      {"glBindTexture", {GL_TEXTURE_2D, 7}},
      {"glEnable", {GL_TEXTURE_2D}},
      {"glColor4f", {0.99609375, 0.99609375, 0.99609375, 0.99609375}},
      {"glBegin", {GL_TRIANGLE_STRIP}},
      {"glTexCoord2f", {0, 0}},
      {"glVertex2f", {0, 0}},
      {"glTexCoord2f", {0, 1}},
      {"glVertex2f", {0, 540}},
      {"glTexCoord2f", {1, 0}},
      {"glVertex2f", {960, 0}},
      {"glTexCoord2f", {1, 1}},
      {"glVertex2f", {960, 540}},
      {"glEnd", {}},
      {"glDisable", {GL_TEXTURE_2D}},
  };
  expectCalls(expected);
}

// The texture square of a code: (s0, t0) to (s1, t1).
struct GlyphCase {
  unsigned char code;
  double s0, t0, s1, t1;
};

// A code's column is code % 16 and its row code / 16, each cell 1/16 of the texture, with every
// side drawn in by 1/1024. For 65, column 1 and row 4, s runs from 0.0625 + 1/1024 to 0.125 -
// 1/1024.
TEST(DrawText, OneGlyphStripAndTextureSquare) {
  const GlyphCase cases[] = {
      {65, 0.0634765625, 0.2509765625, 0.1240234375, 0.3115234375},
      {32, 0.0009765625, 0.1259765625, 0.0615234375, 0.1865234375},
      {255, 0.9384765625, 0.9384765625, 0.9990234375, 0.9990234375},
  };
  fontTex = 3;
  for (const GlyphCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << (int)c.code);
    // Where char is signed, 255 is stored as -1; the expected last cell shows that the byte must
    // be read as unsigned.
    char text[2] = {(char)c.code, 0};
    useGlRecorder();
    drawText(text, 100, 50, 0xffff7f00, 16);
    // The first corner is sent two extra times and the last corner two extra times. The triangles
    // these make have no area, so glyphs can follow one another in a single strip without a
    // visible join.
    const std::vector<std::pair<const char *, Args>> expected = {
        {"glBindTexture", {GL_TEXTURE_2D, 3}},
        {"glEnable", {GL_TEXTURE_2D}},
        {"glEnable", {GL_BLEND}},
        {"glBlendFunc", standardBlend},
        {"glColor4f", {0.99609375, 0.49609375, 0, 0.99609375}},
        {"glBegin", {GL_TRIANGLE_STRIP}},
        {"glVertex2f", {100, 50}},
        {"glVertex2f", {100, 50}},
        {"glTexCoord2f", {c.s0, c.t0}},
        {"glVertex2f", {100, 50}},
        {"glTexCoord2f", {c.s0, c.t1}},
        {"glVertex2f", {100, 66}},
        {"glTexCoord2f", {c.s1, c.t0}},
        {"glVertex2f", {116, 50}},
        {"glTexCoord2f", {c.s1, c.t1}},
        {"glVertex2f", {116, 66}},
        {"glVertex2f", {116, 66}},
        {"glVertex2f", {116, 66}},
        {"glEnd", {}},
        {"glDisable", {GL_TEXTURE_2D}},
    };
    expectCalls(expected);
  }
}

TEST(DrawText, TwoBytesShareOneStrip) {
  fontTex = 3;
  useGlRecorder();
  drawText("AB", 10, 20, 0xff000000, 16);
  // Eight calls whatever the text, and twelve for each glyph: eight vertices and four texture
  // coordinates.
  EXPECT_EQ(glCalls.size(), 8u + 24u);
  EXPECT_EQ(glCountNamed("glBegin"), 1u);
  std::vector<GlCall> v = glCallsNamed("glVertex2f");
  ASSERT_EQ(v.size(), 16u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(v[8 + k].args[0], v[k].args[0] + 16) << k;
  EXPECT_EQ(v[8].args, (Args{26, 20}));
  // The bottom right corner of the second glyph: 10 + 2 x 16 and 20 + 16.
  EXPECT_EQ(v[15].args, (Args{42, 36}));
  std::vector<GlCall> t = glCallsNamed("glTexCoord2f");
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[4].args, (Args{0.1259765625, 0.2509765625}));  // 'B' = 66: column 2, row 4
}

// The begin and end pair is still sent with nothing between them, so the colour and blending
// change even for an empty string.
TEST(DrawText, EmptyTextStillSetsStateAndDrawsNothing) {
  fontTex = 3;
  useGlRecorder();
  drawText("", 10, 20, 0xff000000, 16);
  const char *names[] = {"glBindTexture", "glEnable", "glEnable", "glBlendFunc",
                         "glColor4f",     "glBegin",  "glEnd",    "glDisable"};
  ASSERT_EQ(glCalls.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(glCalls[i].name, names[i]);
}

// What each primitive leaves for the next one (texturing always off afterwards).
TEST(Primitives, StateLeftBehind) {
  fontTex = 3;
  const struct {
    const char *what;
    void (*draw)();
    GlState after;
  } cases[] = {
      {"circle",
       [] { drawCircle(50, 50, 5, 5, 0x40ff0000); },
       {false, true, standardBlend, Args{0.99609375, 0, 0, 0.25}, std::nullopt, std::nullopt}},
      {"image",
       [] { drawImage(9, 0, 0, 10, 10); },
       {false, std::nullopt, std::nullopt, Args{0.99609375, 0.99609375, 0.99609375, 0.99609375},
        Args{1, 1}, 9}},
      {"text",
       [] { drawText("A", 0, 0, 0xff00ff00, 8); },
       {false, true, standardBlend, Args{0, 0.99609375, 0, 0.99609375},
        Args{0.1240234375, 0.3115234375}, 3}},
      {"empty text",
       [] { drawText("", 0, 0, 0xff00ff00, 8); },
       {false, true, standardBlend, Args{0, 0.99609375, 0, 0.99609375}, std::nullopt, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    useGlRecorder();
    c.draw();
    GlState s = stateAfter(glCalls);
    // An empty optional equals only another empty one, so these lines also fail when a primitive
    // touches state it is expected to leave alone, such as blending in drawImage.
    EXPECT_EQ(s.texture2D, c.after.texture2D);
    EXPECT_EQ(s.blend, c.after.blend);
    EXPECT_EQ(s.blendFunc, c.after.blendFunc);
    EXPECT_EQ(s.colour, c.after.colour);
    EXPECT_EQ(s.texCoord, c.after.texCoord);
    EXPECT_EQ(s.boundTexture, c.after.boundTexture);
    EXPECT_EQ(glCountNamed("glBegin"), 1u);
    EXPECT_EQ(glCountNamed("glEnd"), 1u);
  }
}

}  // namespace
