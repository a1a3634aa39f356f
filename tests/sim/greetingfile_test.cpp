// greetingfile_test.cpp - a greeting of one's own: UTF-8 texts through the decoder, good and
// bad, and the file around it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "greetingfile.h"
#include "sim.h"

namespace {

struct Decoding {
  const char *name;
  std::string utf8;
  std::string codes;             // the bytes the world holds, when the text is taken
  const char *reason = nullptr;  // the refusal, when it is not
};

void PrintTo(const Decoding &d, std::ostream *out) { *out << d.name; }

class Decoder : public testing::TestWithParam<Decoding> {};

TEST_P(Decoder, GivesTheCodesOrTheReason) {
  const Decoding &d = GetParam();
  static char out[maxGreetingLength + 1];
  char why[256] = "";
  bool taken =
      decodeGreeting((const unsigned char *)d.utf8.data(), d.utf8.size(), out, why, sizeof why);
  if (d.reason) {
    EXPECT_FALSE(taken);
    EXPECT_STREQ(why, d.reason);
  } else {
    ASSERT_TRUE(taken) << why;
    EXPECT_EQ(std::string(out), d.codes);
  }
}

const std::string tooLong(maxGreetingLength + 1, 'a');

INSTANTIATE_TEST_SUITE_P(
    Greeting, Decoder,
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
        Decoding{"NoBreakSpaceFalls", "a\u00a0b",
                 "a\xa0"
                 "b"},
        Decoding{"CodePageAdditions", "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ",
                 "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x91\x92\x93\x94\x95\x96"
                 "\x97\x98\x99\x9a\x9b\x9c\x9e\x9f"},
        Decoding{"LineBreaksAndTabs", "a\nb\r\nc\td\n\ne\r\n", "a b c d  e "},
        Decoding{"ByteOrderMarkAtTheStart", "\xef\xbb\xbfHi", "Hi"},
        Decoding{"LongestText", std::string(maxGreetingLength, 'a'),
                 std::string(maxGreetingLength, 'a')},
        Decoding{"TruncatedAtTheEnd", "ab\xc3", "", "invalid UTF-8 at byte offset 2"},
        Decoding{"StrayContinuationByte", "a\x80", "", "invalid UTF-8 at byte offset 1"},
        Decoding{"MissingContinuationByte", "x\xe2\x82y", "", "invalid UTF-8 at byte offset 1"},
        Decoding{"OverlongSlash", "\xc0\xaf", "", "invalid UTF-8 at byte offset 0"},
        Decoding{"OverlongEuro", "\xf0\x82\x82\xac", "", "invalid UTF-8 at byte offset 0"},
        Decoding{"Surrogate", "ok\xed\xa0\x80", "", "invalid UTF-8 at byte offset 2"},
        Decoding{"BeyondUnicode", "\xf4\x90\x80\x80", "", "invalid UTF-8 at byte offset 0"},
        Decoding{"ByteFF", "Grüße\xff", "", "invalid UTF-8 at byte offset 7"},
        Decoding{"Chinese", "Hi\n新年好", "",
                 "line 2, column 1: \"新\" (U+65B0) is not in code page 1252"},
        Decoding{"GreekAfterLatin1", "Grüße, Καλή", "",
                 "line 1, column 8: \"Κ\" (U+039A) is not in code page 1252"},
        Decoding{"Emoji", "ok 😀", "", "line 1, column 4: \"😀\" (U+1F600) is not in code page 1252"},
        Decoding{"BellControl", "a\x07", "",
                 "line 1, column 2: the control character U+0007 cannot be shown"},
        Decoding{"NulControl", std::string("a\0b", 3), "",
                 "line 1, column 2: the control character U+0000 cannot be shown"},
        Decoding{"LoneCarriageReturn", "a\rb", "",
                 "line 1, column 2: the control character U+000D cannot be shown"},
        Decoding{"C1Control", "a\r\n\xc2\x85", "",
                 "line 2, column 1: the control character U+0085 cannot be shown"},
        Decoding{"Delete", "\x7f", "",
                 "line 1, column 1: the control character U+007F cannot be shown"},
        Decoding{"Empty", "", "", "no character that falls: the text is empty or only spaces"},
        Decoding{"ByteOrderMarkOnly", "\xef\xbb\xbf", "",
                 "no character that falls: the text is empty or only spaces"},
        Decoding{"OnlySpaces", " \n\t \r\n", "",
                 "no character that falls: the text is empty or only spaces"},
        Decoding{"TooLong", tooLong, "", "more than 65536 characters"}),
    [](const testing::TestParamInfo<Decoding> &info) { return std::string(info.param.name); });

// Every code the code page shows decodes to itself, from the character it stands for.
TEST(CodePage, EveryShownCodeComesBackFromItsCharacter) {
  int32_t shown = 0;
  for (int32_t code = 0; code < 256; ++code) {
    int32_t c = cp1252Char(code);
    if (c < 0) continue;
    ++shown;
    char utf8[5] = {};
    if (c < 0x80)
      utf8[0] = (char)c;
    else if (c < 0x800)
      utf8[0] = (char)(0xc0 | c >> 6), utf8[1] = (char)(0x80 | (c & 63));
    else
      utf8[0] = (char)(0xe0 | c >> 12), utf8[1] = (char)(0x80 | (c >> 6 & 63)),
      utf8[2] = (char)(0x80 | (c & 63));
    char text[8] = {}, out[maxGreetingLength + 1], why[256];
    snprintf(text, sizeof text, "x%s", utf8);  // a leading letter, so that a space falls too
    ASSERT_TRUE(decodeGreeting((const unsigned char *)text, strlen(text), out, why, sizeof why))
        << "code " << code << ": " << why;
    EXPECT_EQ((unsigned char)out[1], code);
    EXPECT_EQ(out[2], 0);
  }
  // 95 of ASCII, 27 additions, 96 of Latin-1; 0 to 31, 127 and five of 128 to 159 show nothing.
  EXPECT_EQ(shown, 95 + 27 + 96);
  for (int32_t code : {0, 10, 31, 127, 129, 141, 143, 144, 157}) EXPECT_EQ(cp1252Char(code), -1);
}

// A temporary file holding `text`, removed with the object.
struct TextFile {
  std::string path;
  explicit TextFile(const std::string &text) {
    path = "/tmp/ruvo-greeting-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  ~TextFile() { unlink(path.c_str()); }
  static int serial;
};
int TextFile::serial;

// The greeting as the world holds it, put back after each test.
struct GreetingFile : testing::Test {
  const char *builtIn = greetingText;
  void TearDown() override {
    greetingText = builtIn;
    textCursor = 0;
  }
};

TEST_F(GreetingFile, ReadingSetsTheGreetingAndRewindsTheText) {
  TextFile file("Frohes neues Jahr – Grüße\n");
  textCursor = 5;
  char why[1024];
  ASSERT_TRUE(readGreeting(file.path.c_str(), why, sizeof why)) << why;
  EXPECT_STREQ(greetingText,
               "Frohes neues Jahr \x96 Gr\xfc\xdf"
               "e ");
  EXPECT_EQ(textCursor, 0);
  EXPECT_EQ(greetingPassTicks(), 21 * 50 + 5 * 100);
}

// A refused file leaves the greeting as it was, even one read before it.
TEST_F(GreetingFile, RefusalsNameTheFileAndKeepTheGreeting) {
  TextFile good("Hej"), bad("Hej\n\xff"), empty("");
  char why[1024];
  ASSERT_TRUE(readGreeting(good.path.c_str(), why, sizeof why)) << why;
  struct {
    std::string path, reason;
  } cases[] = {
      {bad.path, bad.path + ": invalid UTF-8 at byte offset 4"},
      {empty.path, empty.path + ": no character that falls: the text is empty or only spaces"},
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
  TextFile huge(std::string(8 * maxGreetingLength, 'a'));
  char why[1024];
  EXPECT_FALSE(readGreeting(huge.path.c_str(), why, sizeof why));
  EXPECT_EQ(std::string(why), huge.path + ": more than 65536 characters");
}

}  // namespace
