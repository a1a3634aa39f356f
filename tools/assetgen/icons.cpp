// icons.cpp - the desktop icons "ruvo-N.png": a blue disc like the toy's letters, shaded
// towards the lower right, with an orange "R" over a black copy and a soft drop shadow, on
// transparent ground.
#include "assetgen.h"
#include "font.h"

static const int iconSizes[] = {16, 32, 48, 64, 128, 256};

static Canvas paintIcon(const Font &font, int size) {
  Canvas cv = newCanvas(size, size);
  float s = (float)size, c = s * 0.47f, r = s * 0.42f;
  glowDisc(cv, c + s * 0.035f, c + s * 0.05f, r + s * 0.05f, s * 0.11f, hexColour(0x000000, 0.4f));
  fillDisc(cv, c, c, r, hexColour(0x007fff));
  glowDisc(cv, c - r * 0.35f, c - r * 0.35f, r * 0.6f, r * 0.5f, hexColour(0xffffff, 0.18f));
  for (float o = 0.1f; o < 0.35f; o += 0.1f)
    fillDisc(cv, c + r * o, c + r * o, r * (1.0f - o), hexColour(0x000000, 0.07f));

  float scale = r * (size <= 32 ? 1.2f : 1.05f) /
                (glyphBox(font, 'R', 1.0f).y1 - glyphBox(font, 'R', 1.0f).y0);
  float shift = std::fmax(0.5f, s * 0.03f);
  drawGlyph(cv, font, 'R', scale, c + shift, c + shift, hexColour(0x000000));
  drawGlyph(cv, font, 'R', scale, c, c, hexColour(0xff7f00));
  return cv;
}

bool writeIcons(const std::string &iconDir, const Font &font) {
  for (int size : iconSizes)
    if (!writePng(iconDir + "/ruvo-" + std::to_string(size) + ".png", paintIcon(font, size)))
      return false;
  return true;
}
