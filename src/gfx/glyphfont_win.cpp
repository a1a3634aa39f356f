// glyphfont_win.cpp - the Windows text stack for glyph cells: GDI's fonts, the first one that
// has every character of the cluster (the preferred faces first, then every installed one),
// shaped and drawn by Uniscribe, read back from a DIB section as coverage.
#include <usp10.h>
#include <utf8proc.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "glyphcells.h"
#include "greetingfile.h"

// A character's UTF-16 units: glyphcells.cpp hands at most maxClusterCodePoints code points.
static const int unitCapacity = 2 * maxClusterCodePoints;

static const int32_t canvasWidth = 768, canvasHeight = 256, baseline = 184;
static uint8_t canvas[canvasWidth * canvasHeight * 4];

// Faces tried first: the atlas's own, then faces with wide coverage that Windows or a
// Debian host (under Wine) has.
static const wchar_t *const preferredFaces[] = {
    L"DejaVu Sans", L"Segoe UI",      L"Noto Sans",        L"Arial",
    L"Nirmala UI",  L"Leelawadee UI", L"Noto Sans CJK SC", L"Microsoft YaHei",
    L"Yu Gothic",   L"Malgun Gothic", L"Segoe UI Emoji",   L"Segoe UI Symbol"};

static const int32_t faceCapacity = 1024;
static struct {
  wchar_t name[LF_FACESIZE];
  HFONT font;  // made on first use, at the one em the cells ask for
  SCRIPT_CACHE cache;
} faces[faceCapacity];
static int32_t faceCount;
static HDC dc;
static HBITMAP dib;
static uint32_t *dibPixels;
static bool ready, unusable;

static void addFace(const wchar_t *name) {
  for (int32_t i = 0; i < faceCount; ++i)
    if (wcscmp(faces[i].name, name) == 0) return;
  if (faceCount == faceCapacity || name[0] == L'@') return;  // '@': vertical writing faces
  wcsncpy(faces[faceCount].name, name, LF_FACESIZE - 1);
  ++faceCount;
}

static int CALLBACK listFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM) {
  addFace(font->lfFaceName);
  return 1;
}

static bool setUp() {
  if (ready || unusable) return ready;
  unusable = true;
  dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = canvasWidth;
  info.bmiHeader.biHeight = -canvasHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void **)&dibPixels, nullptr, 0);
  if (!dib) return false;
  SelectObject(dc, dib);
  for (const wchar_t *name : preferredFaces) {
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, name, LF_FACESIZE - 1);
    EnumFontFamiliesExW(dc, &wanted, listFace, 0, 0);  // only when it is installed
  }
  LOGFONTW every = {};
  every.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &every, listFace, 0, 0);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  ready = faceCount > 0;
  unusable = !ready;
  return ready;
}

// Selects face f at emPx (in bold, as the atlas is); false when it cannot be made.
static bool selectFace(int32_t f, float emPx) {
  if (!faces[f].font)
    faces[f].font =
        CreateFontW(-(int)(emPx + 0.5f), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
                    CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, faces[f].name);
  return faces[f].font && SelectObject(dc, faces[f].font);
}

// Whether face f has every one of the count UTF-16 units.
static bool covers(int32_t f, float emPx, const wchar_t *units, int count) {
  WORD glyphs[unitCapacity];
  return selectFace(f, emPx) && ScriptGetCMap(dc, &faces[f].cache, units, count, 0, glyphs) == S_OK;
}

bool drawCharacter(const char *utf8, int32_t size, float emPx, CharacterImage *image) {
  if (!setUp()) return false;
  wchar_t text[unitCapacity], visible[unitCapacity];
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8, size, text, unitCapacity);
  if (length <= 0) return false;
  // The visible code points choose the font; the whole character is shaped.
  int visibleLength = 0;
  for (int i = 0; i < length; ++i) {
    bool pair = i + 1 < length && IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1]);
    utf8proc_int32_t c =
        pair ? 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00) : text[i];
    int units = pair ? 2 : 1;
    if (!utf8proc_get_property(c)->ignorable)
      for (int k = 0; k < units; ++k) visible[visibleLength++] = text[i + k];
    i += units - 1;
  }
  int32_t face = -1;
  for (int32_t f = 0; f < faceCount && face < 0 && visibleLength > 0; ++f)
    if (covers(f, emPx, visible, visibleLength)) face = f;
  if (face < 0 || !selectFace(face, emPx)) return false;

  memset(dibPixels, 0, sizeof(uint32_t) * canvasWidth * canvasHeight);
  SCRIPT_STRING_ANALYSIS analysis;
  if (ScriptStringAnalyse(dc, text, length, length * 3 / 2 + 16, -1, SSA_GLYPHS, 0, nullptr,
                          nullptr, nullptr, nullptr, nullptr, &analysis) != S_OK)
    return false;
  const SIZE *extent = ScriptString_pSize(analysis);
  int x = extent ? (canvasWidth - extent->cx) / 2 : canvasWidth / 4;
  ScriptStringOut(analysis, x, baseline, 0, nullptr, 0, 0, FALSE);
  ScriptStringFree(&analysis);
  GdiFlush();

  // White on black: the coverage is the grey level, taken as white with that alpha.
  *image = {canvas, canvasWidth, canvasHeight, canvasWidth, canvasHeight, 0, 0, emPx, false};
  for (int32_t y = 0; y < canvasHeight; ++y)
    for (int32_t xx = 0; xx < canvasWidth; ++xx) {
      uint32_t p = dibPixels[y * canvasWidth + xx];
      uint8_t a = (uint8_t)((p >> 8) & 255);
      memset(canvas + ((size_t)y * canvasWidth + (size_t)xx) * 4, a, 4);
      if (a == 0) continue;
      if (xx < image->x0) image->x0 = xx;
      if (y < image->y0) image->y0 = y;
      if (xx + 1 > image->x1) image->x1 = xx + 1;
      if (y + 1 > image->y1) image->y1 = y + 1;
    }
  return image->x1 > image->x0;
}
