// glyphcells_test.cpp - the glyph cells of greetings in many scripts, drawn by the real text
// stack and fonts: ink in every cell, distinct characters distinct, marks on their letters,
// colour where the font has it, a warning for what no font draws, and the preview sheet.
#include "glyphcells.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>
#include <utf8proc.h>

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
  EXPECT_EQ(err, "U+0378 '\u0378': no font draws this character; its discs fall without a face\n");
  EXPECT_GT(inkOf(0).alpha, 0);
  EXPECT_EQ(inkOf(1).alpha, 0);
  EXPECT_GT(inkOf(2).alpha, 0);
}

// However long the character, its warning is one short line naming its first code point.
TEST(GlyphCellsOfTheUnknown, NameTheFirstCodePointOfALongCharacter) {
  std::string text = "\u0378";
  for (int i = 0; i < 20000; ++i) text += "\u200D";
  testing::internal::CaptureStderr();
  drawCellsOf(text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "U+0378 '\u0378': no font draws this character; its discs fall without a face\n");
}

std::string utf8(int32_t c) {
  char bytes[4];
  return std::string(bytes, (size_t)utf8proc_encode_char(c, (utf8proc_uint8_t *)bytes));
}

// A character longer than maxClusterCodePoints is drawn as its first code points are: a
// chain of 100 joined emoji as the first 64 code points of it.
TEST(GlyphCellsOfLongCharacters, AreDrawnFromTheirFirstCodePoints) {
  std::string chain = utf8(0x1F468), head = chain;
  for (int i = 1; i < 100; ++i) {
    chain += utf8(0x200D) + utf8(0x1F468);
    if (2 * i < maxClusterCodePoints) head += utf8(0x200D) + utf8(0x1F468);
  }
  drawCellsOf(chain);
  ASSERT_EQ(decoded.glyphCount, 1);
  std::string whole = cellBytes(0);
  drawCellsOf(head);
  EXPECT_EQ(whole, cellBytes(0));
  EXPECT_GT(inkOf(0).alpha, 0);
}

// A greeting of more scripts than fonts a text stack might keep open: every character
// drawn by its script's font, none reported missing.
TEST(GlyphCellsOfManyScripts, DrawEveryCharacter) {
  static const struct {
    const char *script;
    int32_t code;
  } letters[] = {{"Adlam", 0x1E922},
                 {"AnatolianHieroglyphs", 0x14400},
                 {"Avestan", 0x10B00},
                 {"Balinese", 0x1B05},
                 {"Bamum", 0xA6A0},
                 {"BassaVah", 0x16AD0},
                 {"Batak", 0x1BC0},
                 {"Bengali", 0x0995},
                 {"Bhaiksuki", 0x11C00},
                 {"Brahmi", 0x11005},
                 {"Buginese", 0x1A00},
                 {"Buhid", 0x1740},
                 {"CanadianAboriginal", 0x1401},
                 {"Carian", 0x102A0},
                 {"CaucasianAlbanian", 0x10530},
                 {"Chakma", 0x11103},
                 {"Cham", 0xAA00},
                 {"Cherokee", 0x13A0},
                 {"Coptic", 0x2C80},
                 {"Cuneiform", 0x12000},
                 {"Cypriot", 0x10800},
                 {"Deseret", 0x10400},
                 {"Devanagari", 0x0915},
                 {"Duployan", 0x1BC00},
                 {"EgyptianHieroglyphs", 0x13000},
                 {"Elbasan", 0x10500},
                 {"Elymaic", 0x10FE0},
                 {"Ethiopic", 0x1200},
                 {"Glagolitic", 0x2C00},
                 {"Gothic", 0x10330},
                 {"Grantha", 0x11305},
                 {"Gujarati", 0x0A95},
                 {"GunjalaGondi", 0x11D60},
                 {"Gurmukhi", 0x0A15},
                 {"HanifiRohingya", 0x10D00},
                 {"Hanunoo", 0x1720},
                 {"Hatran", 0x108E0},
                 {"ImperialAramaic", 0x10840},
                 {"InscriptionalPahlavi", 0x10B60},
                 {"InscriptionalParthian", 0x10B40},
                 {"Javanese", 0xA984},
                 {"Kaithi", 0x1108D},
                 {"Kannada", 0x0C95},
                 {"KayahLi", 0xA90A},
                 {"Kharoshthi", 0x10A10},
                 {"Khmer", 0x1780},
                 {"Khojki", 0x11200},
                 {"Khudawadi", 0x112B0},
                 {"Lao", 0x0E81},
                 {"Lepcha", 0x1C00},
                 {"Limbu", 0x1901},
                 {"LinearA", 0x10600},
                 {"LinearB", 0x10000},
                 {"Lisu", 0xA4D0},
                 {"Lycian", 0x10280},
                 {"Lydian", 0x10920},
                 {"Mahajani", 0x11150},
                 {"Malayalam", 0x0D15},
                 {"Mandaic", 0x0840},
                 {"Manichaean", 0x10AC0},
                 {"Marchen", 0x11C72},
                 {"MasaramGondi", 0x11D00},
                 {"Medefaidrin", 0x16E60},
                 {"MeeteiMayek", 0xABC0},
                 {"MendeKikakui", 0x1E800},
                 {"Meroitic", 0x109A0},
                 {"Miao", 0x16F00},
                 {"Modi", 0x11600},
                 {"Mongolian", 0x1820},
                 {"Mro", 0x16A40},
                 {"Multani", 0x11280},
                 {"Myanmar", 0x1000},
                 {"NKo", 0x07CA},
                 {"Nabataean", 0x10880},
                 {"NewTaiLue", 0x1980},
                 {"Newa", 0x11400},
                 {"Nushu", 0x1B170},
                 {"Ogham", 0x1681},
                 {"OlChiki", 0x1C5A},
                 {"OldHungarian", 0x10C80},
                 {"OldItalic", 0x10300},
                 {"OldNorthArabian", 0x10A80},
                 {"OldPermic", 0x10350},
                 {"OldPersian", 0x103A0},
                 {"OldSogdian", 0x10F00},
                 {"OldSouthArabian", 0x10A60},
                 {"OldTurkic", 0x10C00},
                 {"Oriya", 0x0B15},
                 {"Osage", 0x104B0},
                 {"Osmanya", 0x10480}};
  std::string text;
  for (const auto &letter : letters) text += utf8(letter.code);
  testing::internal::CaptureStderr();
  drawCellsOf(text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(decoded.glyphCount, (int32_t)(sizeof letters / sizeof letters[0]));
  for (int32_t cell = 0; cell < decoded.glyphCount; ++cell)
    EXPECT_GT(inkOf(cell).alpha, 255 * 4) << letters[cell].script;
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
