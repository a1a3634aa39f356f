// glyphcells_test.cpp - the glyph cells of greetings in many scripts, drawn by the real text
// stack and fonts: ink in every cell, distinct characters distinct, marks on their letters,
// colour where the font has it, a warning for what no font draws, and the preview sheet.
#include "glyphcells.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "greetingfile.h"

namespace {

DecodedGreeting decoded;

// Decodes text and draws its cells, as the program does at start-up.
void drawCellsOf(const std::string &text) {
  char why[256];
  ASSERT_TRUE(
      decodeGreeting((const unsigned char *)text.data(), text.size(), &decoded, why, sizeof why))
      << why;
  loadedGreeting = &decoded;
  drawGlyphCells();
}

struct Ink {
  int32_t alpha = 0;                         // summed over the cell
  int32_t x0 = 99, y0 = 99, x1 = 0, y1 = 0;  // its box
};

Ink inkOf(int32_t cell) {
  Ink ink;
  for (int32_t y = 0; y < glyphCellPx; ++y)
    for (int32_t x = 0; x < glyphCellPx; ++x) {
      size_t at = ((size_t)((cell / glyphCellsPerRow) * glyphCellPx + y) * glyphPageSide +
                   (size_t)((cell % glyphCellsPerRow) * glyphCellPx + x)) *
                  4;
      int32_t a = glyphPixels[at + 3];
      ink.alpha += a;
      if (a < 64) continue;
      ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
      ink.x1 = std::max(ink.x1, x + 1), ink.y1 = std::max(ink.y1, y + 1);
    }
  return ink;
}

std::string cellBytes(int32_t cell) {
  std::string bytes;
  for (int32_t y = 0; y < glyphCellPx; ++y) {
    size_t at = ((size_t)((cell / glyphCellsPerRow) * glyphCellPx + y) * glyphPageSide +
                 (size_t)((cell % glyphCellsPerRow) * glyphCellPx)) *
                4;
    bytes.append((const char *)glyphPixels + at, (size_t)glyphCellPx * 4);
  }
  return bytes;
}

struct Script {
  const char *name;
  const char *text;
  bool colour;  // its characters come in colour
};

void PrintTo(const Script &s, std::ostream *out) { *out << s.name; }

class GlyphCells : public testing::TestWithParam<Script> {};

// Every character gets a cell with ink that stays clear of the cell's edges, different from
// every other character's.
TEST_P(GlyphCells, EveryCharacterHasInkOfItsOwn) {
  drawCellsOf(GetParam().text);
  ASSERT_GT(decoded.glyphCount, 0);
  ASSERT_NE(glyphPixels, nullptr);
  std::vector<std::string> seen;
  for (int32_t cell = 0; cell < decoded.glyphCount; ++cell) {
    SCOPED_TRACE(testing::Message() << "cell " << cell);
    Ink ink = inkOf(cell);
    EXPECT_GT(ink.alpha, 255 * 12);
    EXPECT_GE(ink.x0, 1);
    EXPECT_GE(ink.y0, 1);
    EXPECT_LE(ink.x1, glyphCellPx - 1);
    EXPECT_LE(ink.y1, glyphCellPx - 1);
    EXPECT_EQ(glyphInColour(cell), GetParam().colour);
    std::string bytes = cellBytes(cell);
    for (const std::string &other : seen) EXPECT_NE(bytes, other);
    seen.push_back(bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, GlyphCells,
    testing::Values(Script{"Polish", "ąćęłńśźżĄĆĘŁŃŚŹŻ", false},
                    Script{"Vietnamese", "ừăớệẹ́ỹ", false}, Script{"Cyrillic", "СНовымгд", false},
                    Script{"Greek", "Καλήχρονιά", false}, Script{"Armenian", "Շնորհավոր", false},
                    Script{"Georgian", "ახალიწელი", false}, Script{"Hebrew", "שנהטובה", false},
                    Script{"Arabic", "سنةعيد", false}, Script{"Devanagari", "नमस्ते", false},
                    Script{"Bengali", "শুভনববর্ষ", false}, Script{"Tamil", "புத்தாண்டு", false},
                    Script{"Thai", "สวัสดีปีใหม่", false}, Script{"Chinese", "新年快乐恭喜发财", false},
                    Script{"Japanese", "明けましておめでとうｶﾞ", false},
                    Script{"Korean", "새해복많이받으세요", false},
                    Script{"Emoji", "🎆👍🏽👨‍👩‍👧🇵🇱1️⃣🏳️‍🌈",
                           true}),
    [](const testing::TestParamInfo<Script> &info) { return std::string(info.param.name); });

// A mark is drawn on its letter, not beside it: x with a cedilla below, or a q with a dot
// below (neither has a precomposed form), is as narrow as the letter and taller.
TEST(GlyphCellsOfMarks, SitOnTheirLetters) {
  drawCellsOf("x\u0327q\u0323");
  for (int32_t cell : {0, 1}) {
    Ink ink = inkOf(cell);
    EXPECT_LT(ink.x1 - ink.x0, ink.y1 - ink.y0) << "cell " << cell;
  }
}

// A character that no font has does not stop the greeting: one line names it, and its cell
// stays empty beside the others.
TEST(GlyphCellsOfTheUnknown, WarnOnceAndStayEmpty) {
  testing::internal::CaptureStderr();
  drawCellsOf("新\U000E0001x\u0378\u0378年");  // an unassigned Greek code, twice
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "\"\u0378\" (U+0378): no font draws this character; its discs fall without a face\n");
  EXPECT_GT(inkOf(0).alpha, 0);
  EXPECT_EQ(inkOf(1).alpha, 0);
  EXPECT_GT(inkOf(2).alpha, 0);
}

// The sheet: one cell per distinct character that falls, 16 a row, the code page's from the
// atlas at half size and the others as their glyph cells.
TEST(GlyphSheet, ShowsEachCharacterOnceAsItIsDrawn) {
  drawCellsOf("Ab 新Ab年 日本語 日本語 Hello");
  std::vector<uint8_t> png;
  ASSERT_EQ(encodeGlyphSheet(png), nullptr);
  int w = 0, h = 0, n = 0;
  uint8_t *sheet = stbi_load_from_memory(png.data(), (int)png.size(), &w, &h, &n, 4);
  ASSERT_NE(sheet, nullptr);
  // A b 新 年 日 本 語 H e l o: 11 characters, one row.
  EXPECT_EQ(w, 16 * glyphCellPx);
  EXPECT_EQ(h, glyphCellPx);
  int32_t inkOfCell[16] = {};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) inkOfCell[x / glyphCellPx] += sheet[(y * w + x) * 4 + 3];
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(inkOfCell[i] > 255 * 12, i < 11) << "cell " << i;
  // 新 is glyph cell 0, shown as the third.
  for (int32_t y = 0; y < glyphCellPx; ++y)
    EXPECT_EQ(memcmp(sheet + (y * w + 2 * glyphCellPx) * 4,
                     cellBytes(0).data() + y * glyphCellPx * 4, glyphCellPx * 4),
              0)
        << "row " << y;
  stbi_image_free(sheet);
}

}  // namespace
