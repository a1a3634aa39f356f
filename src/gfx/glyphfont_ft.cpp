// glyphfont_ft.cpp - the Linux text stack for glyph cells: fontconfig finds a font for each
// character among those installed, HarfBuzz shapes the character (marks on their base, Indic
// and Thai clusters, emoji sequences), FreeType draws its glyphs, a colour font's in colour.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <utf8proc.h>

#include <cstdlib>
#include <cstring>

#include "glyphcells.h"
#include "greetingfile.h"

// The canvas a character is drawn on: room for a few emoji side by side (a sequence that a
// font does not join) at the colour font's size; ink beyond it is cut off.
static const int32_t canvasWidth = 768, canvasHeight = 256, baseline = 184;
static uint8_t canvas[canvasWidth * canvasHeight * 4];
// The canvas is clear outside the ink box of the character drawn last.
static CharacterImage inked;

// The fonts to try, best first: the atlas's DejaVu Sans Bold, then bold sans-serif fonts
// (fontconfig's order), and the emoji fonts for emoji.
static FcFontSet *textFonts, *emojiFonts;
static FT_Library library;
static bool ready, unusable;

// The faces open, by pattern, each with its HarfBuzz font and when it was last used: a
// greeting may mix more scripts than there are slots, so the one unused longest is closed to
// make room.
static const int32_t faceCapacity = 16;
static struct {
  FcPattern *pattern;
  FT_Face face;
  hb_font_t *font;
  uint64_t lastUse;
} faces[faceCapacity];
static uint64_t faceUses;

static FcFontSet *sortedFonts(const char *families) {
  FcPattern *pattern = FcNameParse((const FcChar8 *)families);
  if (!pattern) return nullptr;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet *set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  return set;
}

static bool setUp() {
  if (ready || unusable) return ready;
  unusable = true;
  if (!FcInit() || FT_Init_FreeType(&library) != 0) return false;
  textFonts = sortedFonts("DejaVu Sans,sans-serif:weight=bold");
  emojiFonts = sortedFonts("emoji");
  ready = textFonts != nullptr;
  unusable = !ready;
  return ready;
}

// An emoji sequence, or a pictograph that shows as emoji by default, wants the emoji font.
static bool wantsEmoji(const utf8proc_int32_t *points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    utf8proc_int32_t c = points[i];
    if (c == 0xFE0F || c == 0x20E3 || c == 0x200D || (c >= 0x1F1E6 && c <= 0x1F1FF) ||
        (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F))
      return true;
  }
  int boundclass = utf8proc_get_property(points[0])->boundclass;
  return points[0] >= 0x1F000 && (boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC ||
                                  boundclass == UTF8PROC_BOUNDCLASS_E_ZWG);
}

// The first font of set whose characters include every one of the count visible code
// points; failing that, the first that has the first of them.
static FcPattern *fontFor(FcFontSet *set, const utf8proc_int32_t *visible, int32_t count) {
  if (!set || count == 0) return nullptr;
  FcPattern *partial = nullptr;
  for (int f = 0; f < set->nfont; ++f) {
    FcCharSet *chars;
    if (FcPatternGetCharSet(set->fonts[f], FC_CHARSET, 0, &chars) != FcResultMatch) continue;
    if (!FcCharSetHasChar(chars, (FcChar32)visible[0])) continue;
    int32_t i = 1;
    while (i < count && FcCharSetHasChar(chars, (FcChar32)visible[i])) ++i;
    if (i == count) return set->fonts[f];
    if (!partial) partial = set->fonts[f];
  }
  return partial;
}

// Glyphs rendered lately, by face, glyph and em: a character's marks, and the marks and
// letters of its neighbours, come again and again.
static const int32_t renderedCapacity = 32;
static struct RenderedGlyph {
  FT_Face face;
  unsigned int glyph;
  float em;
  FT_Bitmap bitmap;  // its buffer a copy of FreeType's
  int32_t left, top;
} renderedGlyphs[renderedCapacity];
static int32_t renderedNext;

static void forgetRendered(FT_Face face) {
  for (RenderedGlyph &g : renderedGlyphs)
    if (g.face == face) g.face = nullptr;
}

// Glyph of face (set to em) rendered, coverage or colour; null when it cannot be.
static const RenderedGlyph *rendered(FT_Face face, unsigned int glyph, float em) {
  for (const RenderedGlyph &g : renderedGlyphs)
    if (g.face == face && g.glyph == glyph && g.em == em) return &g;
  FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_HINTING | (FT_HAS_COLOR(face) ? FT_LOAD_COLOR : 0);
  if (FT_Load_Glyph(face, glyph, flags) != 0) return nullptr;
  const FT_GlyphSlot slot = face->glyph;
  size_t size = (size_t)slot->bitmap.rows * (size_t)abs(slot->bitmap.pitch);
  uint8_t *copy = (uint8_t *)malloc(size ? size : 1);
  if (!copy) return nullptr;
  if (size) memcpy(copy, slot->bitmap.buffer, size);  // an empty glyph has no buffer
  RenderedGlyph &g = renderedGlyphs[renderedNext];
  renderedNext = (renderedNext + 1) % renderedCapacity;
  free(g.bitmap.buffer);
  g = {face, glyph, em, slot->bitmap, slot->bitmap_left, slot->bitmap_top};
  g.bitmap.buffer = copy;
  return &g;
}

// The face slot of a font, opened when it is not open; -1 when it cannot be.
static int32_t openFace(FcPattern *pattern) {
  int32_t slot = 0;
  for (int32_t i = 0; i < faceCapacity; ++i) {
    if (faces[i].pattern == pattern) {
      faces[i].lastUse = ++faceUses;
      return i;
    }
    if (faces[i].lastUse < faces[slot].lastUse) slot = i;
  }
  FcChar8 *file;
  int index = 0;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return -1;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  FT_Face face;
  if (FT_New_Face(library, (const char *)file, index, &face) != 0) return -1;
  if (faces[slot].pattern) {
    forgetRendered(faces[slot].face);
    hb_font_destroy(faces[slot].font);  // the font's reference to the face,
    FT_Done_Face(faces[slot].face);     // then the slot's own
  }
  faces[slot] = {pattern, face, hb_ft_font_create_referenced(face), ++faceUses};
  return slot;
}

// The em the face is set to: emPx for an outline font, the nearest strike of a bitmap one.
static float setSize(FT_Face face, float emPx) {
  if (FT_IS_SCALABLE(face)) {
    FT_Set_Char_Size(face, 0, (FT_F26Dot6)(emPx * 64.0f), 72, 72);
    return emPx;
  }
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i)
    if (abs((int)(face->available_sizes[i].y_ppem / 64) - (int)emPx) <
        abs((int)(face->available_sizes[best].y_ppem / 64) - (int)emPx))
      best = i;
  FT_Select_Size(face, best);
  return (float)face->available_sizes[best].y_ppem / 64.0f;
}

// The glyph just rendered, over the canvas at (left, top), widening the ink box.
static void blit(const FT_Bitmap &bitmap, int32_t left, int32_t top, CharacterImage *image) {
  bool colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
  if (!colour && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  image->colour = image->colour || colour;
  for (int32_t y = 0; y < (int32_t)bitmap.rows; ++y) {
    int32_t cy = top + y;
    if (cy < 0 || cy >= canvasHeight) continue;
    const uint8_t *row = bitmap.buffer + (ptrdiff_t)y * bitmap.pitch;
    for (int32_t x = 0; x < (int32_t)bitmap.width; ++x) {
      int32_t cx = left + x;
      if (cx < 0 || cx >= canvasWidth) continue;
      // Premultiplied, over what is there: FreeType's colour bitmaps are premultiplied BGRA.
      uint8_t src[4];
      if (colour) {
        const uint8_t *p = row + x * 4;
        src[0] = p[2], src[1] = p[1], src[2] = p[0], src[3] = p[3];
      } else {
        memset(src, row[x], 4);
      }
      if (src[3] == 0) continue;
      uint8_t *dst = canvas + ((size_t)cy * canvasWidth + (size_t)cx) * 4;
      for (int c = 0; c < 4; ++c) dst[c] = (uint8_t)(src[c] + dst[c] * (255 - src[3]) / 255);
      if (cx < image->x0) image->x0 = cx;
      if (cy < image->y0) image->y0 = cy;
      if (cx + 1 > image->x1) image->x1 = cx + 1;
      if (cy + 1 > image->y1) image->y1 = cy + 1;
    }
  }
}

bool drawCharacter(const char *utf8, int32_t size, float emPx, CharacterImage *image) {
  if (!setUp()) return false;
  // Its first code points choose the font (glyphcells.cpp hands no more).
  utf8proc_int32_t points[maxClusterCodePoints];
  int32_t count = 0;
  for (int32_t at = 0; at < size && count < maxClusterCodePoints; ++count) {
    utf8proc_ssize_t n =
        utf8proc_iterate((const utf8proc_uint8_t *)utf8 + at, size - at, &points[count]);
    if (n <= 0) return false;
    at += (int32_t)n;
  }
  if (count == 0) return false;
  utf8proc_int32_t visible[maxClusterCodePoints];
  int32_t visibleCount = 0;
  for (int32_t i = 0; i < count; ++i)
    if (!utf8proc_get_property(points[i])->ignorable) visible[visibleCount++] = points[i];
  FcPattern *font = nullptr;
  if (wantsEmoji(points, count)) font = fontFor(emojiFonts, visible, visibleCount);
  if (!font) font = fontFor(textFonts, visible, visibleCount);
  int32_t slot = font ? openFace(font) : -1;
  if (slot < 0) return false;
  FT_Face face = faces[slot].face;
  float drawnEm = setSize(face, emPx);
  hb_ft_font_changed(faces[slot].font);

  hb_buffer_t *buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, utf8, size, 0, size);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(faces[slot].font, buffer, nullptr, 0);
  unsigned int glyphCount;
  const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &glyphCount);
  const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, &glyphCount);
  hb_position_t advance = 0;
  for (unsigned int i = 0; i < glyphCount; ++i) advance += pos[i].x_advance;

  clearInk(canvas, canvasWidth, inked);
  *image = {canvas, canvasWidth, canvasHeight, canvasWidth, canvasHeight, 0, 0, drawnEm, false};
  bool drawn = false;
  hb_position_t pen = (canvasWidth * 64 - advance) / 2;  // 26.6 pixels, the run centred
  for (unsigned int i = 0; i < glyphCount; ++i) {
    drawn = drawn || info[i].codepoint != 0;
    if (const RenderedGlyph *g = rendered(face, info[i].codepoint, drawnEm))
      blit(g->bitmap, (pen + pos[i].x_offset) / 64 + g->left,
           baseline - pos[i].y_offset / 64 - g->top, image);
    pen += pos[i].x_advance;
  }
  hb_buffer_destroy(buffer);
  inked = *image;
  // A character that the font only has as the missing glyph is no character drawn.
  return drawn;
}
