// printable_test.cpp - names and characters as a one-line message shows them.
#include <gtest/gtest.h>

#include "printable.h"

TEST(Printable, ShowsWhatItCanAndEscapesTheRest) {
  const struct {
    const char *text, *shown;
  } cases[] = {
      {"", ""},
      {"greeting.txt", "greeting.txt"},
      {"новый год/新年.txt", "новый год/新年.txt"},  // every script, as it is
      {"Grüße €\u00a0!", "Grüße €\u00a0!"},
      {"a\nb", "a<U+000A>b"},
      {"a\r\n", "a<U+000D><U+000A>"},
      {"\t", "<U+0009>"},
      {"\x1b[31mred", "<U+001B>[31mred"},  // a terminal's escape sequence loses its escape
      {"\x7f", "<U+007F>"},
      {"\xc2\x85\xc2\x9b", "<U+0085><U+009B>"},  // C1 controls, a line break and a CSI among them
      {"a\u2028b\u2029", "a<U+2028>b<U+2029>"},
      {"\x9b"
       "2J",
       "<0x9B>2J"},                            // a byte no character starts with: an 8-bit CSI
      {"caf\xe9", "caf<0xE9>"},                // Latin-1, not UTF-8
      {"\xed\xa0\x80", "<0xED><0xA0><0x80>"},  // a surrogate's bytes
      {"\xf0\x9f\x98", "<0xF0><0x9F><0x98>"},  // a character cut short
  };
  for (const auto &c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}
