// greetingfile_test.cpp - a greeting of one's own: UTF-8 texts through the decoder, good and
// bad, and the file around it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "greetingfile.h"
#include "sim.h"
#include "tempdir.h"

namespace {

// The code of a character outside the code page, from its first code point.
std::string other(int32_t c) { return std::string(1, (char)(33 + c % 90)); }

struct Decoding {
  const char *name;
  std::string utf8;
  std::string codes;             // the bytes the world holds, when the text is taken
  const char *reason = nullptr;  // the refusal, when it is not
  int32_t cells = 0;             // distinct characters with a glyph cell of their own
};

void PrintTo(const Decoding &d, std::ostream *out) { *out << d.name; }

class Decoder : public testing::TestWithParam<Decoding> {};

DecodedGreeting decoded;

TEST_P(Decoder, GivesTheCodesOrTheReason) {
  const Decoding &d = GetParam();
  char why[256] = "";
  bool taken = decodeGreeting((const unsigned char *)d.utf8.data(), d.utf8.size(), &decoded, why,
                              sizeof why);
  if (d.reason) {
    EXPECT_FALSE(taken);
    EXPECT_STREQ(why, d.reason);
  } else {
    ASSERT_TRUE(taken) << why;
    EXPECT_EQ(std::string(decoded.codes), d.codes);
    EXPECT_EQ(decoded.glyphCount, d.cells);
  }
}

const std::string tooLong(maxGreetingLength + 1, 'a');

// Texts that code page 1252 holds, as they were before any other script fell.
INSTANTIATE_TEST_SUITE_P(
    CodePage, Decoder,
    testing::Values(
        Decoding{"Ascii", "Happy New Year 2027! (ok): 100%", "Happy New Year 2027! (ok): 100%"},
        Decoding{"German", "Schöne Grüße",
                 "Sch\xf6ne Gr\xfc\xdf"
                 "e"},
        Decoding{"French", "Bonne année, Noël, ça",
                 "Bonne ann\xe9"
                 "e, No\xebl, \xe7"
                 "a"},
        Decoding{"Spanish", "¡Feliz Año Nuevo!",
                 "\xa1"
                 "Feliz A\xf1o Nuevo!"},
        Decoding{"Nordic", "Godt nytt år, Ærø, Þú, Ð",
                 "Godt nytt \xe5r, \xc6r\xf8, \xde\xfa, \xd0"},
        Decoding{"LatinSigns", "© ® ° ± µ ¿ ÷ ÿ", "\xa9 \xae \xb0 \xb1 \xb5 \xbf \xf7 \xff"},
        Decoding{"CodePageAdditions", "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ",
                 "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x91\x92\x93\x94\x95\x96"
                 "\x97\x98\x99\x9a\x9b\x9c\x9e\x9f"},
        Decoding{"LineBreaksAndTabs", "a\nb\r\nc\td\n\ne\r\n", "a b c d  e "},
        Decoding{"ByteOrderMarkAtTheStart", "\xef\xbb\xbfHi", "Hi"},
        Decoding{"DecomposedLatin", "Bonne anne\u0301e, Noe\u0308l, c\u0327a, A\u030angstro\u0308m",
                 "Bonne ann\xe9"
                 "e, No\xebl, \xe7"
                 "a, \xc5ngstr\xf6m"},
        Decoding{"LongestText", std::string(maxGreetingLength, 'a'),
                 std::string(maxGreetingLength, 'a')}),
    [](const testing::TestParamInfo<Decoding> &info) { return std::string(info.param.name); });

// Texts in other scripts: one disc per user-perceived character.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Decoder,
    testing::Values(
        Decoding{"Polish", "Szczęśliwego Nowego Roku",
                 "Szcz" + other(0x119) + other(0x15B) + "liwego Nowego Roku", nullptr, 2},
        Decoding{"Czech", "Šťastný nový rok", "\x8a" + other(0x165) + "astn\xfd nov\xfd rok",
                 nullptr, 1},
        Decoding{"Turkish", "Mutlu Yıllar, İyi ğ ş",
                 "Mutlu Y" + other(0x131) + "llar, " + other(0x130) + "yi " + other(0x11F) + " " +
                     other(0x15F),
                 nullptr, 4},
        // Two marks on one letter, typed precomposed and decomposed: the same character.
        Decoding{"Vietnamese", "Chúc mừng năm mới ệ e\u0323\u0302",
                 "Ch\xfa"
                 "c m" +
                     other(0x1EEB) + "ng n" + other(0x103) + "m m" + other(0x1EDB) + "i " +
                     other(0x1EC7) + " " + other(0x1EC7),
                 nullptr, 4},
        Decoding{"Cyrillic", "С Новым годом",
                 other(0x421) + " " + other(0x41D) + other(0x43E) + other(0x432) + other(0x44B) +
                     other(0x43C) + " " + other(0x433) + other(0x43E) + other(0x434) +
                     other(0x43E) + other(0x43C),
                 nullptr, 8},
        Decoding{"Greek", "Καλή χρονιά",
                 other(0x39A) + other(0x3B1) + other(0x3BB) + other(0x3AE) + " " + other(0x3C7) +
                     other(0x3C1) + other(0x3BF) + other(0x3BD) + other(0x3B9) + other(0x3AC),
                 nullptr, 10},
        // Reading order: the first letter falls first.
        Decoding{"Hebrew", "שנה טובה",
                 other(0x5E9) + other(0x5E0) + other(0x5D4) + " " + other(0x5D8) + other(0x5D5) +
                     other(0x5D1) + other(0x5D4),
                 nullptr, 6},
        Decoding{"Arabic", "سنة سعيدة",
                 other(0x633) + other(0x646) + other(0x629) + " " + other(0x633) + other(0x639) +
                     other(0x64A) + other(0x62F) + other(0x629),
                 nullptr, 6},
        // Consonants with their vowel signs and virama (Unicode 15.0's clusters): न म स् ते.
        Decoding{"Devanagari", "नमस्ते", other(0x928) + other(0x92E) + other(0x938) + other(0x924),
                 nullptr, 4},
        // Consonants with vowels above and a tone mark: ส วั ส ดี ปี ใ ห ม่.
        Decoding{"Thai", "สวัสดีปีใหม่",
                 other(0xE2A) + other(0xE27) + other(0xE2A) + other(0xE14) + other(0xE1B) +
                     other(0xE43) + other(0xE2B) + other(0xE21),
                 nullptr, 7},
        Decoding{"Chinese", "新年快乐",
                 other(0x65B0) + other(0x5E74) + other(0x5FEB) + other(0x4E50), nullptr, 4},
        // Kanji, hiragana, katakana and half-width katakana with its sound mark.
        Decoding{"Japanese", "明けましてカタｶﾞ",
                 other(0x660E) + other(0x3051) + other(0x307E) + other(0x3057) + other(0x3066) +
                     other(0x30AB) + other(0x30BF) + other(0xFF76),
                 nullptr, 8},
        // 새해 as precomposed syllables and as conjoining jamo: NFC makes them the same.
        Decoding{"Korean", "새해 \u1109\u1162\u1112\u1162",
                 other(0xC0C8) + other(0xD574) + " " + other(0xC0C8) + other(0xD574), nullptr, 2},
        Decoding{"EmojiWithSkinTones", "👍👍🏽👍🏿",
                 other(0x1F44D) + other(0x1F44D) + other(0x1F44D), nullptr, 3},
        Decoding{"ZwjSequences", "👨‍👩‍👧 🏳️‍🌈",
                 other(0x1F468) + " " + other(0x1F3F3), nullptr, 2},
        Decoding{"Flags", "🇵🇱🇯🇵", other(0x1F1F5) + other(0x1F1EF), nullptr, 2},
        Decoding{"Keycaps", "1️⃣#⃣1", other('1') + other('#') + "1", nullptr, 2},
        Decoding{"EmojiTagSequence", "🏴󠁧󠁢󠁳󠁣󠁴󠁿", other(0x1F3F4), nullptr, 1}),
    [](const testing::TestParamInfo<Decoding> &info) { return std::string(info.param.name); });

// White space, invisible characters and what cannot fall.
INSTANTIATE_TEST_SUITE_P(
    Spaces, Decoder,
    testing::Values(
        // Tab, line feed, vertical tab, form feed, carriage return (alone and with its line
        // feed), next line, no-break space, Ogham space, the spaces of U+2000 to U+200A, line
        // and paragraph separators, narrow no-break, medium mathematical and ideographic space.
        Decoding{"EveryWhiteSpace",
                 "a\tb\nc\vd\fe\rf\r\ng\u0085h\u00a0i\u1680j\u2000\u2001\u2002\u2003\u2004\u2005"
                 "\u2006\u2007\u2008\u2009\u200ak\u2028l\u2029m\u202fn\u205fo\u3000p",
                 "a b c d e f g h i j           k l m n o p"},
        // Soft hyphen, zero-width space, the direction marks and embeddings, word joiner, a
        // mid-text byte-order mark, combining grapheme joiner, a stray joiner and non-joiner,
        // a variation selector on its own and the Mongolian vowel separator.
        Decoding{"InvisibleCharactersAreDropped",
                 "So\u00adft z\u200bw l\u200er\u200f e\u202a\u202c w\u2060j \ufeffb \u034fc "
                 "\u200dj\u200c v\ufe0f m\u180e!",
                 "Soft zw lr e wj b c j v m!"},
        Decoding{"AJoinerAfterALetterIsDropped", "a\u200db \u0436\u200d", "ab " + other(0x436),
                 nullptr, 1},
        // The two faults of the code page's own spaces: both fell as large empty discs.
        Decoding{"NoBreakSpaceIsASpace", "a\u00a0b", "a b"},
        Decoding{"SoftHyphenIsDropped", "Neu\u00adjahr", "Neujahr"},
        Decoding{"LoneCarriageReturnIsASpace", "a\rb", "a b"},
        Decoding{
            "DistinctCharactersCountOnce", "日本日本 日",
            other(0x65E5) + other(0x672C) + other(0x65E5) + other(0x672C) + " " + other(0x65E5),
            nullptr, 2}),
    [](const testing::TestParamInfo<Decoding> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BadInput, Decoder,
    testing::Values(
        Decoding{"TruncatedAtTheEnd", "ab\xc3", "", "invalid UTF-8 at byte offset 2"},
        Decoding{"StrayContinuationByte", "a\x80", "", "invalid UTF-8 at byte offset 1"},
        Decoding{"MissingContinuationByte", "x\xe2\x82y", "", "invalid UTF-8 at byte offset 1"},
        Decoding{"OverlongSlash", "\xc0\xaf", "", "invalid UTF-8 at byte offset 0"},
        Decoding{"OverlongEuro", "\xf0\x82\x82\xac", "", "invalid UTF-8 at byte offset 0"},
        Decoding{"Surrogate", "ok\xed\xa0\x80", "", "invalid UTF-8 at byte offset 2"},
        Decoding{"BeyondUnicode", "\xf4\x90\x80\x80", "", "invalid UTF-8 at byte offset 0"},
        Decoding{"ByteFF", "Grüße\xff", "", "invalid UTF-8 at byte offset 7"},
        Decoding{"BellControl", "a\x07", "",
                 "line 1, column 2: the control character U+0007 cannot be shown"},
        Decoding{"NulControl", std::string("a\0b", 3), "",
                 "line 1, column 2: the control character U+0000 cannot be shown"},
        Decoding{"EscapeAfterLines", "新年\n快乐\r\nok\x1b", "",
                 "line 3, column 3: the control character U+001B cannot be shown"},
        Decoding{"C1Control", "a\r\n\xc2\x80", "",
                 "line 2, column 1: the control character U+0080 cannot be shown"},
        Decoding{"Delete", "\x7f", "",
                 "line 1, column 1: the control character U+007F cannot be shown"},
        // Columns count user-perceived characters: the accented e is one.
        Decoding{"NoncharacterAfterAMark", "e\u0301\ufdd0", "",
                 "line 1, column 2: U+FDD0 is a noncharacter"},
        Decoding{"NoncharacterAtThePlaneEnd", "ok\n\U0010ffff", "",
                 "line 2, column 1: U+10FFFF is a noncharacter"},
        Decoding{"Empty", "", "", "no character that falls: the text is empty or only spaces"},
        Decoding{"ByteOrderMarkOnly", "\xef\xbb\xbf", "",
                 "no character that falls: the text is empty or only spaces"},
        Decoding{"OnlySpaces", " \n\t \r\n\u3000", "",
                 "no character that falls: the text is empty or only spaces"},
        Decoding{"OnlyInvisible", "\u200b\u00ad\u200d", "",
                 "no character that falls: the text is empty or only spaces"},
        Decoding{"TooLong", tooLong, "", "more than 65536 characters"}),
    [](const testing::TestParamInfo<Decoding> &info) { return std::string(info.param.name); });

// The UTF-8 bytes of code point c.
std::string utf8Of(int32_t c) {
  std::string s;
  if (c < 0x80) {
    s += (char)c;
  } else if (c < 0x800) {
    s += (char)(0xc0 | c >> 6), s += (char)(0x80 | (c & 63));
  } else if (c < 0x10000) {
    s += (char)(0xe0 | c >> 12), s += (char)(0x80 | (c >> 6 & 63)), s += (char)(0x80 | (c & 63));
  } else {
    s += (char)(0xf0 | c >> 18), s += (char)(0x80 | (c >> 12 & 63));
    s += (char)(0x80 | (c >> 6 & 63)), s += (char)(0x80 | (c & 63));
  }
  return s;
}

// 4096 distinct characters are taken, each with its own glyph cell in order of first
// appearance; the 4097th is refused where it stands.
TEST(Decoder, HoldsUpToTheLimitOfDistinctCharacters) {
  std::string text;
  for (int32_t i = 0; i < maxGreetingCharacters; ++i) text += utf8Of(0x4E00 + i);
  text += "\n" + text;  // the same again adds nothing
  char why[256] = "";
  ASSERT_TRUE(
      decodeGreeting((const unsigned char *)text.data(), text.size(), &decoded, why, sizeof why))
      << why;
  EXPECT_EQ(decoded.characterCount, maxGreetingCharacters);
  EXPECT_EQ(decoded.glyphCount, maxGreetingCharacters);
  for (int32_t i : {0, 1, 4095}) {
    const GreetingCharacter &c = decoded.characters[i];
    EXPECT_EQ(std::string(decoded.text + c.start, (size_t)c.size), utf8Of(0x4E00 + i));
    EXPECT_EQ(c.glyph, i + 1);
    EXPECT_EQ(decoded.glyphs[i], i + 1);
    EXPECT_EQ(decoded.glyphs[maxGreetingCharacters + 1 + i], i + 1);
  }
  text += "a";
  EXPECT_FALSE(
      decodeGreeting((const unsigned char *)text.data(), text.size(), &decoded, why, sizeof why));
  EXPECT_STREQ(why,
               "line 2, column 4097: \"a\" (U+0061) is one distinct character more than the 4096 "
               "a greeting can hold");
}

// Code page characters get no cell; each other character one, also when it comes again.
TEST(Decoder, GivesEachLetterItsGlyph) {
  std::string text = "aé新 é新年a";
  char why[256] = "";
  ASSERT_TRUE(
      decodeGreeting((const unsigned char *)text.data(), text.size(), &decoded, why, sizeof why))
      << why;
  const uint16_t glyphs[] = {0, 0, 1, 0, 0, 1, 2, 0, 0};
  for (size_t i = 0; i < sizeof glyphs / sizeof glyphs[0]; ++i)
    EXPECT_EQ(decoded.glyphs[i], glyphs[i]) << i;
  EXPECT_EQ(decoded.characterCount, 4);  // a é 新 年
}

// Where lines begin is kept: each space that was a line break (a CR LF one, a blank line two,
// the line separator too) is marked; a tab, a space like any other, is not.
TEST(Decoder, MarksTheSpacesThatEndedLines) {
  std::string text = "a\nb\r\nc\td\n\ne\u2028f";
  char why[256] = "";
  ASSERT_TRUE(
      decodeGreeting((const unsigned char *)text.data(), text.size(), &decoded, why, sizeof why))
      << why;
  ASSERT_EQ(std::string(decoded.codes), "a b c d  e f");
  std::string marked;
  for (int i = 0; decoded.codes[i]; ++i) marked += decoded.lineBreaks[i] ? '^' : '.';
  EXPECT_EQ(marked, ".^.^...^^.^.");
}
// Every code the code page shows decodes to itself, from the character it stands for; the
// two spaces fall as spaces, the soft hyphen not at all.
TEST(CodePage, EveryShownCodeComesBackFromItsCharacter) {
  int32_t shown = 0;
  for (int32_t code = 0; code < 256; ++code) {
    int32_t c = cp1252Char(code);
    if (c < 0) continue;
    ++shown;
    std::string text = "x" + utf8Of(c);  // a leading letter, so that a space falls too
    char why[256];
    ASSERT_TRUE(
        decodeGreeting((const unsigned char *)text.data(), text.size(), &decoded, why, sizeof why))
        << "code " << code << ": " << why;
    std::string expected = code == 0xa0 ? " " : code == 0xad ? "" : std::string(1, (char)code);
    EXPECT_EQ(std::string(decoded.codes + 1), expected) << "code " << code;
  }
  // 95 of ASCII, 27 additions, 96 of Latin-1; 0 to 31, 127 and five of 128 to 159 show nothing.
  EXPECT_EQ(shown, 95 + 27 + 96);
  for (int32_t code : {0, 10, 31, 127, 129, 141, 143, 144, 157}) EXPECT_EQ(cp1252Char(code), -1);
}

// The greeting as the world holds it, put back after each test.
struct GreetingFile : testing::Test {
  const char *builtIn = greetingText;
  void TearDown() override {
    greetingText = builtIn;
    greetingGlyphs = nullptr;
    textCursor = 0;
  }
};

TEST_F(GreetingFile, ReadingSetsTheGreetingAndRewindsTheText) {
  std::string file = tempFile("german.txt", "Frohes neues Jahr – Grüße\n");
  textCursor = 5;
  char why[1024];
  ASSERT_TRUE(readGreeting(file.c_str(), why, sizeof why)) << why;
  EXPECT_STREQ(greetingText,
               "Frohes neues Jahr \x96 Gr\xfc\xdf"
               "e ");
  EXPECT_EQ(textCursor, 0);
  EXPECT_EQ(greetingPassTicks(), 21 * 50 + 5 * 100);
}

// The greeting is read as any file, not only a regular one: a named pipe (as /dev/stdin or a
// shell's process substitution gives) is read to its end.
TEST_F(GreetingFile, APipeIsReadToItsEnd) {
  std::string fifo = "/tmp/ruvo-greeting-" + std::to_string(getpid()) + "-fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    FILE *f = fopen(fifo.c_str(), "wb");
    if (!f) return;
    fputs("Godt nytår", f);
    fclose(f);
  });
  char why[1024];
  bool read = readGreeting(fifo.c_str(), why, sizeof why);
  // A reader of our own lets the writer on, should the greeting's reader not have opened it.
  int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (release >= 0) close(release);
  unlink(fifo.c_str());
  ASSERT_TRUE(read) << why;
  EXPECT_STREQ(greetingText, "Godt nyt\xe5r");
}

// A refused file leaves the greeting as it was, even one read before it.
TEST_F(GreetingFile, RefusalsNameTheFileAndKeepTheGreeting) {
  std::string good = tempFile("good.txt", "Hej"), bad = tempFile("bad.txt", "Hej\n\xff"),
              empty = tempFile("empty.txt", "");
  char why[1024];
  ASSERT_TRUE(readGreeting(good.c_str(), why, sizeof why)) << why;
  struct {
    std::string path, reason;
  } cases[] = {
      {bad, bad + ": invalid UTF-8 at byte offset 4"},
      {empty, empty + ": no character that falls: the text is empty or only spaces"},
      {"/nonexistent/greeting.txt",
       "cannot read the greeting \"/nonexistent/greeting.txt\": No such file or directory"},
      {"/tmp", "cannot read the greeting \"/tmp\": Is a directory"},
      // A name that would break the message's line or steer the terminal is shown escaped.
      {"/nonexistent/a\nb\x1b[2J\xff.txt",
       "cannot read the greeting \"/nonexistent/a<U+000A>b<U+001B>[2J<0xFF>.txt\": No such file "
       "or directory"},
  };
  for (const auto &c : cases) {
    EXPECT_FALSE(readGreeting(c.path.c_str(), why, sizeof why)) << c.path;
    EXPECT_EQ(std::string(why), c.reason);
    EXPECT_STREQ(greetingText, "Hej");
  }
}

// A file far beyond the longest text is refused from its first bytes alone.
TEST_F(GreetingFile, AHugeFileIsRefusedAsTooLong) {
  std::string huge = tempFile("huge.txt", std::string(8 * maxGreetingLength, 'a'));
  char why[1024];
  EXPECT_FALSE(readGreeting(huge.c_str(), why, sizeof why));
  EXPECT_EQ(std::string(why), huge + ": more than 65536 characters");
}

}  // namespace
