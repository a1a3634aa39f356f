// letterlink_web.cpp - the world's letter outlet, wired to the page: the index of each Letter
// dropped, the UTF-8 of its character and whether one of the greeting's own lines ended
// before it go to the page (web/library.js hands them to page.js's `Module.letterAppeared`),
// which writes the greeting out above the picture.
#include "app.h"
#include "greetingfile.h"
#include "sim.h"

extern "C" void pageLetterAppeared(int32_t textIndex, const char *utf8, int32_t size, bool newLine);

// Whether a line of the greeting's own ended in the spaces just before textIndex.
static bool newLineBefore(int32_t textIndex) {
  if (!loadedGreeting) return false;
  for (int32_t i = textIndex - 1; i >= 0 && greetingText[i] == ' '; --i)
    if (loadedGreeting->lineBreaks[i]) return true;
  return false;
}

static void tellPage(int32_t textIndex) {
  bool newLine = newLineBefore(textIndex);
  uint16_t glyph = greetingGlyphs ? greetingGlyphs[textIndex] : 0;
  if (glyph && loadedGreeting) {
    // A character with a glyph cell of its own: its bytes in the decoded text.
    for (int32_t k = 0; k < loadedGreeting->characterCount; ++k) {
      const GreetingCharacter &c = loadedGreeting->characters[k];
      if (c.glyph == glyph) {
        pageLetterAppeared(textIndex, loadedGreeting->text + c.start, c.size, newLine);
        return;
      }
    }
  }
  // A character of the code page, all of which lie below U+10000.
  int32_t c = cp1252Char((unsigned char)greetingText[textIndex]);
  if (c < 0) return;
  char utf8[3];
  int32_t size = 0;
  if (c < 0x80) {
    utf8[size++] = (char)c;
  } else if (c < 0x800) {
    utf8[size++] = (char)(0xC0 | c >> 6);
    utf8[size++] = (char)(0x80 | (c & 0x3F));
  } else {
    utf8[size++] = (char)(0xE0 | c >> 12);
    utf8[size++] = (char)(0x80 | (c >> 6 & 0x3F));
    utf8[size++] = (char)(0x80 | (c & 0x3F));
  }
  pageLetterAppeared(textIndex, utf8, size, newLine);
}

void connectPageLetters() { letterOutlet = tellPage; }
