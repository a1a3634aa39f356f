// texture_test.cpp - the texture cache and the mip chain, as recorded at the GL table.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include "fixture.h"
#include "gfx.h"
#include "glrecorder.h"

namespace {

// Deterministic pixels with every kind of texel: opaque, transparent (with colour left in
// the file) and translucent.
std::vector<uint32_t> noisePixels(int w, int h, uint32_t seed) {
  std::vector<uint32_t> pixels((size_t)w * h);
  uint32_t s = seed;
  for (uint32_t &p : pixels) {
    s = s * 1664525u + 1013904223u;
    uint32_t r = s >> 24, g = (s >> 16) & 255, b = (s >> 8) & 255, pick = (s >> 4) & 7;
    uint32_t a = pick == 0 ? 0 : pick < 6 ? 255 : (s & 255);
    p = rgba(r, g, b, a);
  }
  return pixels;
}

std::vector<uint32_t> cleared(std::vector<uint32_t> pixels) {
  for (uint32_t &p : pixels)
    if ((p >> 24) == 0) p = 0;
  return pixels;
}

struct Level {
  int lw, lh, bw, bh, divisor;
};

// The texel a level should hold, summed pixel by pixel over the block without its first
// column and row (or over its only column or row when the block is one pixel wide or high).
uint32_t expectedTexel(const std::vector<uint32_t> &source, int w, const Level &l, int i, int j) {
  int xFrom = i * l.bw + (l.bw > 1), xTo = i * l.bw + l.bw - 1;
  int yFrom = j * l.bh + (l.bh > 1), yTo = j * l.bh + l.bh - 1;
  EXPECT_EQ((xTo - xFrom + 1) * (yTo - yFrom + 1), l.divisor);
  uint64_t sum[4] = {0, 0, 0, 0};
  for (int y = yFrom; y <= yTo; ++y)
    for (int x = xFrom; x <= xTo; ++x)
      for (int c = 0; c < 4; ++c) sum[c] += (source[(size_t)y * w + x] >> (8 * c)) & 255;
  if (sum[3] / l.divisor == 0) return 0;
  uint32_t texel = 0;
  for (int c = 0; c < 4; ++c) texel |= (uint32_t)(sum[c] / l.divisor) << (8 * c);
  return texel;
}

void expectTexImage(const GlCall &call, int level, int w, int h) {
  ASSERT_EQ(call.name, "glTexImage2D");
  std::vector<double> args = {GL_TEXTURE_2D, (double)level,   GL_RGBA, (double)w, (double)h, 0,
                              GL_RGBA,       GL_UNSIGNED_BYTE};
  EXPECT_EQ(call.args, args) << "level " << level;
}

void expectParameters(const std::vector<GlCall> &calls, size_t from, double wrap) {
  ASSERT_EQ(calls.size(), from + 4);
  EXPECT_EQ(calls[from].name, "glTexParameteri");
  EXPECT_EQ(calls[from].args,
            (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR}));
  EXPECT_EQ(calls[from + 1].name, "glTexParameteri");
  EXPECT_EQ(calls[from + 1].args,
            (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}));
  EXPECT_EQ(calls[from + 2].name, "glTexParameterf");
  EXPECT_EQ(calls[from + 2].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap}));
  EXPECT_EQ(calls[from + 3].name, "glTexParameterf");
  EXPECT_EQ(calls[from + 3].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap}));
}

struct ChainCase {
  const char *name;
  int w, h;
  std::vector<Level> levels;  // levels 1 and up
  bool bright = false;        // every byte at least 240, so that large block sums pass 2^31
};

void PrintTo(const ChainCase &c, std::ostream *os) { *os << c.name; }

class MipChain : public ::testing::TestWithParam<ChainCase> {};

// Sizes, blocks and divisors of every level, and every texel against a pixel-by-pixel sum.
TEST_P(MipChain, EveryLevelAveragesItsBlocks) {
  const ChainCase &c = GetParam();
  std::vector<uint32_t> source = noisePixels(c.w, c.h, (uint32_t)(c.w * 7919 + c.h));
  if (c.bright)
    for (uint32_t &p : source) p |= 0xf0f0f0f0u;
  int compression = stbi_write_png_compression_level;
  if (c.bright) stbi_write_png_compression_level = 1;  // megabytes of noise
  std::string path = writePng(std::string(c.name) + ".png", c.w, c.h, source);
  stbi_write_png_compression_level = compression;
  source = cleared(source);

  useGlRecorder();
  uploadTexture(path.c_str(), 1);
  const std::vector<GlCall> &calls = glCalls;
  ASSERT_GE(calls.size(), c.levels.size() + 1);
  expectTexImage(calls[0], 0, c.w, c.h);
  EXPECT_EQ(calls[0].pixels, source);
  for (size_t k = 0; k < c.levels.size(); ++k) {
    const Level &l = c.levels[k];
    expectTexImage(calls[k + 1], (int)k + 1, l.lw, l.lh);
    ASSERT_EQ(calls[k + 1].pixels.size(), (size_t)l.lw * l.lh);
    for (int j = 0; j < l.lh; ++j)
      for (int i = 0; i < l.lw; ++i)
        ASSERT_EQ(calls[k + 1].pixels[(size_t)j * l.lw + i], expectedTexel(source, c.w, l, i, j))
            << "level " << k + 1 << " texel " << i << "," << j;
  }
  expectParameters(calls, c.levels.size() + 1, GL_CLAMP);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MipChain,
    ::testing::Values(
        ChainCase{"one", 1, 1, {}}, ChainCase{"square4", 4, 4, {{2, 2, 2, 2, 1}, {1, 1, 4, 4, 9}}},
        ChainCase{"wide8x2", 8, 2, {{4, 1, 2, 2, 1}, {2, 1, 4, 2, 3}, {1, 1, 8, 2, 7}}},
        // Columns right of lw x bw - 1 and rows below lh x bh - 1 take part in no texel.
        ChainCase{"odd5x3", 5, 3, {{2, 1, 2, 3, 2}, {1, 1, 5, 3, 8}}},
        // One pixel wide or high: the blocks' only column or row is used.
        ChainCase{"column1x8", 1, 8, {{1, 4, 1, 2, 1}, {1, 2, 1, 4, 3}, {1, 1, 1, 8, 7}}},
        ChainCase{"row5x1", 5, 1, {{2, 1, 2, 1, 1}, {1, 1, 5, 1, 4}}},
        ChainCase{"screen960x540",
                  960,
                  540,
                  {{480, 270, 2, 2, 1},
                   {240, 135, 4, 4, 9},
                   {120, 67, 8, 8, 49},
                   {60, 33, 16, 16, 225},
                   {30, 16, 32, 33, 992},
                   {15, 8, 64, 67, 4158},
                   {7, 4, 137, 135, 18224},
                   {3, 2, 320, 270, 85811},
                   {1, 1, 960, 540, 516901}}},
        // Above 8,421,504 pixels, where 32-bit signed sums would overflow: the largest blocks
        // sum to more than 2^31 here.
        ChainCase{"bright4500x2100",
                  4500,
                  2100,
                  {{2250, 1050, 2, 2, 1},
                   {1125, 525, 4, 4, 9},
                   {562, 262, 8, 8, 49},
                   {281, 131, 16, 16, 225},
                   {140, 65, 32, 32, 961},
                   {70, 32, 64, 65, 4032},
                   {35, 16, 128, 131, 16510},
                   {17, 8, 264, 262, 68643},
                   {8, 4, 562, 525, 293964},
                   {4, 2, 1125, 1050, 1179076},
                   {2, 1, 2250, 2100, 4720651},
                   {1, 1, 4500, 2100, 9443401}},
                  true}),
    [](const ::testing::TestParamInfo<ChainCase> &info) { return std::string(info.param.name); });

// The worked 4 x 4 example: level 1 copies the odd pixels, level 2 averages the lower-right
// 3 x 3 pixels.
TEST(MipChainExample, FourByFour) {
  std::vector<uint32_t> source(16);
  for (int i = 0; i < 16; ++i) source[i] = rgba(10 * i, 255 - 10 * i, 3 * i, 200 + i);
  std::string path = writePng("worked4x4.png", 4, 4, source);
  useGlRecorder();
  uploadTexture(path.c_str(), 1);
  std::vector<GlCall> levels = glCallsNamed("glTexImage2D");
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[1].pixels,
            (std::vector<uint32_t>{source[5], source[7], source[13], source[15]}));
  // Pixels 5..7, 9..11, 13..15: means of i are 10, so red 100, green 155, blue 30, alpha 210.
  EXPECT_EQ(levels[2].pixels, (std::vector<uint32_t>{rgba(100, 155, 30, 210)}));
}

// A pixel with alpha 0 uploads as 0 whatever its colour; a texel whose mean alpha truncates
// to 0 is 0 even when its colour sums are not.
TEST(MipChainExample, TransparencyRules) {
  struct Case {
    uint32_t corner;         // pixel (3, 3); every other pixel is fully transparent
    uint32_t levelTwoTexel;  // the 1 x 1 level, the 3 x 3 box divided by 9
  } cases[] = {
      {rgba(255, 90, 45, 8), 0},
      {rgba(255, 90, 45, 9), rgba(28, 10, 5, 1)},
      {rgba(255, 90, 45, 0), 0},
  };
  for (const Case &c : cases) {
    std::vector<uint32_t> source(16, rgba(255, 255, 255, 0));
    source[15] = c.corner;
    std::string path = writePng("alpha.png", 4, 4, source);
    useGlRecorder();
    uploadTexture(path.c_str(), 1);
    std::vector<GlCall> levels = glCallsNamed("glTexImage2D");
    ASSERT_EQ(levels.size(), 3u);
    std::vector<uint32_t> levelZero(16, 0);
    levelZero[15] = (c.corner >> 24) ? c.corner : 0;
    EXPECT_EQ(levels[0].pixels, levelZero);
    EXPECT_EQ(levels[1].pixels[3], levelZero[15]);
    EXPECT_EQ(levels[2].pixels, std::vector<uint32_t>{c.levelTwoTexel}) << std::hex << c.corner;
  }
}

TEST(MipChainExample, WrapModeFollowsClamp) {
  std::string path = writePng("wrap.png", 2, 2, std::vector<uint32_t>(4, rgba(1, 2, 3, 4)));
  for (int clamp : {1, 0}) {
    useGlRecorder();
    uploadTexture(path.c_str(), clamp);
    expectParameters(glCalls, 2, clamp ? GL_CLAMP : GL_REPEAT);
  }
}

// Above 8,421,504 pixels the 32-bit sums of a white image overflow; here even the last
// level's box of (w - 1) x (h - 1) pixels does. The chain must still be white all the way.
TEST(MipChainExample, ImageAboveThirtyTwoBitSums) {
  const int w = 4097, h = 2058;
  ASSERT_GT((long)(w - 1) * (h - 1) * 255, 0x7fffffffL);
  std::string path = writePng("large.png", w, h, std::vector<uint32_t>((size_t)w * h, 0xffffffffu));
  useGlRecorder();
  uploadTexture(path.c_str(), 1);
  std::vector<GlCall> levels = glCallsNamed("glTexImage2D");
  ASSERT_EQ(levels.size(), 13u);  // 1 + floor(log2(4097))
  int lw = w, lh = h;
  for (size_t k = 0; k < levels.size(); ++k) {
    expectTexImage(levels[k], (int)k, lw, lh);
    for (uint32_t texel : levels[k].pixels) ASSERT_EQ(texel, 0xffffffffu) << "level " << k;
    lw = lw / 2 ? lw / 2 : 1;
    lh = lh / 2 ? lh / 2 : 1;
  }
}

class TextureCache : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTextureCache();
    writePng("img/l0.png", 2, 2, std::vector<uint32_t>(4, rgba(9, 8, 7, 255)));
    ASSERT_EQ(chdir(fixtureDir().c_str()), 0);
    useGlRecorder();
  }
  void TearDown() override { resetTextureCache(); }
};

TEST_F(TextureCache, MissMakesBindsUploadsAndAddsOneRow) {
  uint32_t tex = loadTexture("img/l0.png");
  EXPECT_EQ(tex, 1u);
  ASSERT_GE(glCalls.size(), 2u);
  EXPECT_EQ(glCalls[0].name, "glGenTextures");
  EXPECT_EQ(glCalls[1].name, "glBindTexture");
  EXPECT_EQ(glCalls[1].args, (std::vector<double>{GL_TEXTURE_2D, 1}));
  EXPECT_EQ(glCountNamed("glTexImage2D"), 2u);
  ASSERT_EQ(textureCount, 1);
  EXPECT_STREQ(textureCache[0].fileName, "img/l0.png");
  EXPECT_EQ(textureCache[0].texture, 1u);
  EXPECT_EQ(textureCache[0].clamp, 1);
}

TEST_F(TextureCache, HitIgnoresCaseAndMakesNoCall) {
  uint32_t first = loadTexture("img/l0.png");
  glCalls.clear();
  EXPECT_EQ(loadTexture("img/L0.PNG"), first);
  EXPECT_TRUE(glCalls.empty());
  ASSERT_EQ(textureCount, 1);
  EXPECT_STREQ(textureCache[0].fileName, "img/l0.png");
}

TEST_F(TextureCache, MissingFileIsCachedWithoutImage) {
  uint32_t first = loadTexture("img/l0.png");
  glCalls.clear();
  uint32_t missing = loadTexture("img/Missing.png");
  EXPECT_NE(missing, first);
  EXPECT_EQ(glCalls.size(), 2u);  // glGenTextures, glBindTexture
  EXPECT_EQ(glCountNamed("glTexImage2D"), 0u);
  ASSERT_EQ(textureCount, 2);
  EXPECT_STREQ(textureCache[1].fileName, "img/Missing.png");
  EXPECT_EQ(textureCache[1].texture, missing);
  glCalls.clear();
  EXPECT_EQ(loadTexture("IMG/missing.PNG"), missing);
  EXPECT_TRUE(glCalls.empty());
  EXPECT_EQ(textureCount, 2);
}

TEST_F(TextureCache, NamesDifferingBeyondCaseAreDifferentRows) {
  const char *names[] = {"img/l0.png", "img/l0.pn", "img/l0.png ", "img\\l0.png"};
  for (const char *name : names) loadTexture(name);
  ASSERT_EQ(textureCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(textureCache[i].fileName, names[i]);
    EXPECT_EQ(textureCache[i].texture, (uint32_t)i + 1);
  }
}

}  // namespace
