// images_test.cpp - the generated images, decoded as the toy decodes them: sizes, the
// opaque sky and the see-through overlays, the glyph atlas cell by cell (code page 1252),
// and the icons.
#include <gtest/gtest.h>

#include <map>

#include "assetfiles.h"
#include "greetingfile.h"

static Image decodedImage(const std::string &path) {
  Image image;
  EXPECT_TRUE(readImageFile(builtAsset(path), image)) << path;
  return image;
}

// Share of pixels whose alpha is `alpha`.
static double shareWithAlpha(const Image &image, int alpha) {
  size_t n = 0;
  for (size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] == alpha;
  return (double)n / ((size_t)image.width * image.height);
}

TEST(Images, everyImageDecodesToItsSize) {
  for (const AssetFile &f : assetFiles) {
    if (f.width == 0) continue;
    SCOPED_TRACE(f.path);
    Image image = decodedImage(f.path);
    EXPECT_EQ(image.width, f.width);
    EXPECT_EQ(image.height, f.height);
  }
}

TEST(Layers, skyIsOpaque) { EXPECT_EQ(shareWithAlpha(decodedImage("img/l0.png"), 255), 1.0); }

// Each overlay lets the layers beneath show through in places and hides them in others.
TEST(Layers, overlaysHaveTransparentAndOpaqueAreas) {
  for (const char *path : {"img/l1.png", "img/l2.png"}) {
    SCOPED_TRACE(path);
    Image image = decodedImage(path);
    EXPECT_GT(shareWithAlpha(image, 0), 0.2);
    EXPECT_GT(shareWithAlpha(image, 255), 0.1);
  }
}

// Light enough for the dark blots and the blue discs: the average brightness of the
// composed picture stays high.
TEST(Layers, composedPictureIsLight) {
  Image l0 = decodedImage("img/l0.png"), l1 = decodedImage("img/l1.png"),
        l2 = decodedImage("img/l2.png");
  double sum = 0.0;
  for (size_t i = 0; i < l0.rgba.size(); i += 4)
    for (int c = 0; c < 3; c++) {
      double v = l0.rgba[i + c];
      for (const Image *over : {&l1, &l2}) {
        double a = over->rgba[i + 3] / 255.0;
        v = over->rgba[i + c] * a + v * (1.0 - a);
      }
      sum += v;
    }
  EXPECT_GT(sum / (l0.rgba.size() / 4 * 3), 170.0);
}

// The atlas: 16 x 16 cells by code (column c & 15, row c >> 4). The toy samples each glyph
// from a square 1/64 of a cell inside the cell's top left and 62/64 of a cell wide.
struct Cell {
  int x0, y0, size;                // the cell in pixels
  int inkX0, inkY0, inkX1, inkY1;  // bounding box of alpha > 0, inclusive; x0 > x1 if none
  bool allWhite;                   // RGB 255 wherever alpha > 0
};

static Cell cellOf(const Image &atlas, int code) {
  int size = atlas.width / 16;
  Cell c = {(code & 15) * size, (code >> 4) * size, size, size, size, -1, -1, true};
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const unsigned char *p = atlas.at(c.x0 + x, c.y0 + y);
      if (p[3] == 0) continue;
      c.inkX0 = std::min(c.inkX0, x), c.inkY0 = std::min(c.inkY0, y);
      c.inkX1 = std::max(c.inkX1, x), c.inkY1 = std::max(c.inkY1, y);
      c.allWhite = c.allWhite && p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
  return c;
}

// Code page 1252 shows a character at every code from 32 to 126 and 128 to 255 but five;
// all of them have ink but the two spaces.
static bool inked(int code) { return cp1252Char(code) >= 0 && code != 32 && code != 160; }

TEST(Atlas, everyCharacterOfTheCodePageHasACentredWhiteGlyphInsideTheSampledSquare) {
  Image atlas = decodedImage("img/fona.png");
  ASSERT_EQ(atlas.width, atlas.height);
  int glyphs = 0;
  for (int code = 0; code < 256; code++) {
    if (!inked(code)) continue;
    ++glyphs;
    SCOPED_TRACE(testing::Message() << "code " << code << " U+" << std::hex << cp1252Char(code));
    Cell c = cellOf(atlas, code);
    ASSERT_LE(c.inkX0, c.inkX1) << "empty cell";
    EXPECT_TRUE(c.allWhite);
    // A margin of at least 2 px inside the sampled square on every side.
    int first = c.size / 64, last = first + c.size * 62 / 64 - 1;
    EXPECT_GE(c.inkX0, first + 2);
    EXPECT_GE(c.inkY0, first + 2);
    EXPECT_LE(c.inkX1, last - 2);
    EXPECT_LE(c.inkY1, last - 2);
    EXPECT_NEAR((c.inkX0 + c.inkX1) * 0.5, c.size * 0.5, 2.0);
    EXPECT_NEAR((c.inkY0 + c.inkY1) * 0.5, c.size * 0.5, 2.0);
  }
  EXPECT_EQ(glyphs, 94 + 27 + 95);
}

// Each glyph is its own: an accented letter is not its base letter, a sign not another. Only
// the soft hyphen and the middle dot, centred in their cells, look like the hyphen and the
// full stop.
TEST(Atlas, noTwoCharactersShareAGlyph) {
  Image atlas = decodedImage("img/fona.png");
  int size = atlas.width / 16;
  auto alphaOf = [&](int code) {
    std::string alpha;
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++)
        alpha += (char)atlas.at((code & 15) * size + x, (code >> 4) * size + y)[3];
    return alpha;
  };
  std::map<std::string, int> codeOfGlyph;
  for (int code = 0; code < 256; code++) {
    if (!inked(code) || code == 0xad || code == 0xb7) continue;
    auto [at, fresh] = codeOfGlyph.emplace(alphaOf(code), code);
    EXPECT_TRUE(fresh) << "codes " << at->second << " and " << code << " look alike";
  }
}

// Drawn at 16 x 16 on screen, a capital must fill most of its cell to stay legible.
TEST(Atlas, capitalsFillMostOfTheirCell) {
  Image atlas = decodedImage("img/fona.png");
  for (int code = 'A'; code <= 'Z'; code++) {
    Cell c = cellOf(atlas, code);
    EXPECT_GE(c.inkY1 - c.inkY0 + 1, c.size * 0.55) << (char)code;
  }
}

TEST(Atlas, spacesAndCodesOfNoCharacterAreEmpty) {
  Image atlas = decodedImage("img/fona.png");
  for (int code = 0; code < 256; code++) {
    if (inked(code)) continue;
    Cell c = cellOf(atlas, code);
    EXPECT_GT(c.inkX0, c.inkX1) << "code " << code;
  }
}

// An icon: transparent corners, an opaque blue disc, an orange letter on it.
TEST(Icons, blueDiscWithOrangeLetterOnTransparentGround) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    Image icon = decodedImage("icons/ruvo-" + std::to_string(size) + ".png");
    ASSERT_EQ(icon.width, size);
    for (int corner : {0, size - 1}) EXPECT_EQ(icon.at(corner, 0)[3], 0);
    const unsigned char *rim = icon.at(size * 47 / 100, size * 47 / 100 - size * 36 / 100);
    EXPECT_EQ(rim[3], 255);
    EXPECT_GT(rim[2], 150);
    EXPECT_LT(rim[0], 80);
    bool orange = false;
    for (int y = 0; y < size && !orange; y++)
      for (int x = 0; x < size && !orange; x++) {
        const unsigned char *p = icon.at(x, y);
        orange = p[3] == 255 && p[0] > 200 && p[1] > 90 && p[1] < 170 && p[2] < 80;
      }
    EXPECT_TRUE(orange);
  }
}
