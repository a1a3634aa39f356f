// yuv.cpp - the drawn RGB frame as the 4:2:0 frame the encoders take: BT.709's matrix at TV
// range (Y 16 to 235, Cb and Cr 16 to 240), each chroma sample from the mean of its 2 x 2
// pixels. Integer arithmetic only, so every machine makes the same bytes.
#include "export.h"

// The matrix's rows scaled by 2^16, each chroma row summing to 0 so that greys have none;
// chroma is taken on sums of four pixels, so shifted by 18.
// Y = 16 + 219/255 (0.2126 R + 0.7152 G + 0.0722 B); Cb = 128 + 224/255 (B - Y') / 1.8556;
// Cr = 128 + 224/255 (R - Y') / 1.5748, Y' being the unscaled luma.
constexpr int32_t yR = 11966, yG = 40254, yB = 4064;
constexpr int32_t cbR = -6596, cbG = -22189, cbB = 28785;
constexpr int32_t crR = 28784, crG = -26145, crB = -2639;

static uint8_t lumaOf(const uint8_t *p) {
  return (uint8_t)((yR * p[0] + yG * p[1] + yB * p[2] + (16 << 16) + (1 << 15)) >> 16);
}

static uint8_t chromaOf(int32_t r, int32_t g, int32_t b, int32_t kr, int32_t kg, int32_t kb) {
  return (uint8_t)((kr * r + kg * g + kb * b + (128 << 18) + (1 << 17)) >> 18);
}

void toYuv420(const uint8_t *rgb, uint8_t *yuv) {
  uint8_t *luma = yuv, *cb = yuv + frameWidth * frameHeight;
  uint8_t *cr = cb + (frameWidth / 2) * (frameHeight / 2);
  const int row = frameWidth * 3;
  for (int y = 0; y < frameHeight; y += 2) {
    const uint8_t *top = rgb + y * row, *bottom = top + row;
    uint8_t *lumaTop = luma + y * frameWidth, *lumaBottom = lumaTop + frameWidth;
    uint8_t *cbRow = cb + (y / 2) * (frameWidth / 2), *crRow = cr + (y / 2) * (frameWidth / 2);
    for (int x = 0; x < frameWidth; x += 2) {
      const uint8_t *a = top + x * 3, *b = a + 3, *c = bottom + x * 3, *d = c + 3;
      lumaTop[x] = lumaOf(a);
      lumaTop[x + 1] = lumaOf(b);
      lumaBottom[x] = lumaOf(c);
      lumaBottom[x + 1] = lumaOf(d);
      const int32_t r = a[0] + b[0] + c[0] + d[0], g = a[1] + b[1] + c[1] + d[1],
                    bl = a[2] + b[2] + c[2] + d[2];
      cbRow[x / 2] = chromaOf(r, g, bl, cbR, cbG, cbB);
      crRow[x / 2] = chromaOf(r, g, bl, crR, crG, crB);
    }
  }
}
