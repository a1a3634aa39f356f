// glyphfont_web.cpp - the browser's text stack for glyph cells: the page's Canvas 2D text,
// with the browser's own fonts and font fallback (emoji in colour where it has them), read
// back as pixels. A character the browser has no font for shows its replacement mark.
#include <emscripten.h>

#include <cstring>

#include "glyphcells.h"

static const int32_t canvasWidth = 768, canvasHeight = 256, baseline = 184;
static uint8_t canvas[canvasWidth * canvasHeight * 4];

// Draws the text centred on the baseline into an offscreen canvas and copies its ink box,
// premultiplied, into pixels (width x height RGBA); box gets the ink box. Returns 0 for no
// ink, 1 for a white character, 3 for one in colour.
// clang-format off
EM_JS(int, drawInCanvas, (const char *utf8, int size, float emPx, uint8_t *pixels, int width,
                          int height, int baseline, int *box), {
  if (!Module.glyphContext) {
    const canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(width, height)
                                                           : document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    Module.glyphContext = canvas.getContext('2d', {willReadFrequently: true});
  }
  const c = Module.glyphContext;
  const text = UTF8ToString(utf8, size);
  c.clearRect(0, 0, width, height);
  c.font = 'bold ' + emPx + 'px "DejaVu Sans", sans-serif';
  c.textAlign = 'center';
  c.textBaseline = 'alphabetic';
  c.fillStyle = '#ffffff';
  c.fillText(text, width / 2, baseline);
  const m = c.measureText(text);
  const x0 = Math.max(0, Math.floor(width / 2 - m.actualBoundingBoxLeft) - 1);
  const x1 = Math.min(width, Math.ceil(width / 2 + m.actualBoundingBoxRight) + 1);
  const y0 = Math.max(0, Math.floor(baseline - m.actualBoundingBoxAscent) - 1);
  const y1 = Math.min(height, Math.ceil(baseline + m.actualBoundingBoxDescent) + 1);
  if (!(x1 > x0 && y1 > y0)) return 0;
  const data = c.getImageData(x0, y0, x1 - x0, y1 - y0).data;
  let ink = false, colour = false;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const from = ((y - y0) * (x1 - x0) + (x - x0)) * 4, to = pixels + (y * width + x) * 4;
      const a = data[from + 3];
      if (a === 0) continue;
      ink = true;
      colour = colour || data[from] !== data[from + 1] || data[from + 1] !== data[from + 2];
      for (let k = 0; k < 3; ++k) HEAPU8[to + k] = Math.round(data[from + k] * a / 255);
      HEAPU8[to + 3] = a;
    }
  }
  HEAP32[box >> 2] = x0;
  HEAP32[(box >> 2) + 1] = y0;
  HEAP32[(box >> 2) + 2] = x1;
  HEAP32[(box >> 2) + 3] = y1;
  return ink ? (colour ? 3 : 1) : 0;
});
// clang-format on

// The canvas is clear outside the ink box of the character drawn last.
static CharacterImage inked;

bool drawCharacter(const char *utf8, int32_t size, float emPx, CharacterImage *image) {
  clearInk(canvas, canvasWidth, inked);
  inked = {};
  int box[4];
  int drawn = drawInCanvas(utf8, size, emPx, canvas, canvasWidth, canvasHeight, baseline, box);
  if (drawn == 0) return false;
  *image = {canvas, canvasWidth, canvasHeight, box[0], box[1], box[2], box[3], emPx, drawn == 3};
  inked = *image;
  return true;
}
