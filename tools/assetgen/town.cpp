// town.cpp - layer l1: a broad snowy hill rising to the right, whose crest runs along the
// upper ramp so that the letters seem to hop down it, a few far firs on its flank, and a
// small town with lit windows at its foot. Transparent above the hill; the bottom edge
// fades out, so the layer reads well while it slides down into place.
#include "assetgen.h"
#include "layers.h"

// The crest: just under the line (400, 216)-(960, 105), rounding off steeply left of x = 400.
static float crestY(float x) {
  const float slope = (105.0f - 216.0f) / 560.0f;
  if (x >= 400.0f) return 218.0f + (x - 400.0f) * slope;
  float d = (400.0f - x) / 95.0f;
  return 218.0f - (400.0f - x) * slope + d * d * 150.0f;
}

static float groundY(float x) {
  return 464.0f + 4.0f * std::sin(x * 0.021f) + 3.0f * std::sin(x * 0.053f + 2.0f);
}

static void paintHill(Canvas &cv) {
  fillShape(
      cv, 200, 100, layerW, layerH, [](float x, float y) { return y > crestY(x); },
      [](float x, float y) {
        float depth = y - crestY(x);
        Colour c =
            mixColour(hexColour(0xf9fafe), hexColour(0xd6daee), smoothstep(0.0f, 240.0f, depth));
        // Folds in the snow: a soft shade under two lines that follow the crest.
        for (int k = 0; k < 2; k++) {
          float fold = 70.0f + 85.0f * k + 10.0f * std::sin(x * 0.017f + 2.0f * k);
          float below = depth - fold;
          if (below > 0.0f)
            c = mixColour(c, hexColour(0xc4c9e4), 0.7f * (1.0f - smoothstep(0.0f, 34.0f, below)));
        }
        // The flank facing away from the moon lies in shadow.
        return mixColour(c, hexColour(0xc8cbe5), 0.6f * (1.0f - smoothstep(250.0f, 420.0f, x)));
      });

  Rng rng = {0x7e57a11eu};
  for (int i = 0; i < 26; i++) {
    float x = randomRange(rng, 440.0f, 950.0f);
    float y = crestY(x) + randomRange(rng, 55.0f, 190.0f);
    float h = randomRange(rng, 12.0f, 24.0f) * (0.8f + (y - 200.0f) / 600.0f);
    if (y > 400.0f) continue;  // the town stands there
    drawFir(cv, x, y, h, hexColour(0x8497ad), hexColour(0xf2f4fb), (float)i);
  }
  // A wood along the foot of the hill, behind the houses.
  for (int i = 0; i < 70; i++) {
    float x = randomRange(rng, 330.0f, 955.0f);
    float y = std::fmax(crestY(x) + 30.0f, randomRange(rng, 405.0f, 440.0f));
    drawFir(cv, x, y, randomRange(rng, 16.0f, 30.0f), hexColour(0x7a8ea6), hexColour(0xe9ecf7),
            (float)i);
  }
}

struct House {
  float x, w, h, roof;  // roof: the height of a pitched roof, 0 for a flat one
  Colour wall;
};

static void paintWindows(Canvas &cv, Rng &rng, float x0, float x1, float top, float bottom) {
  const float ww = 5.0f, wh = 7.0f, pitchX = 11.0f, pitchY = 14.0f;
  int cols = (int)((x1 - x0 - 6.0f) / pitchX), rows = (int)((bottom - top - 10.0f) / pitchY);
  float startX = (x0 + x1) * 0.5f - (cols * pitchX - (pitchX - ww)) * 0.5f;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      float wx = startX + c * pitchX, wy = top + 8.0f + r * pitchY;
      bool lit = randomRange(rng, 0.0f, 1.0f) < 0.55f;
      if (lit)
        glowDisc(cv, wx + ww * 0.5f, wy + wh * 0.5f, 11.0f, 10.0f, hexColour(0xffd27a, 0.28f));
      float quad[8] = {wx, wy, wx + ww, wy, wx + ww, wy + wh, wx, wy + wh};
      fillPolygon(cv, quad, 4, lit ? hexColour(0xffdc8a) : hexColour(0x7b7ea6));
    }
}

static void paintHouse(Canvas &cv, Rng &rng, const House &b) {
  float base = groundY(b.x + b.w * 0.5f) + 6.0f, top = base - b.h;
  float wall[8] = {b.x, top, b.x + b.w, top, b.x + b.w, base, b.x, base};
  fillPolygon(cv, wall, 4, b.wall);
  paintWindows(cv, rng, b.x, b.x + b.w, top, base - 6.0f);
  Colour snow = hexColour(0xf5f7fd);
  if (b.roof > 0.0f) {
    float roof[6] = {b.x - 3.0f,   top + 1.0f,       b.x + b.w * 0.5f,
                     top - b.roof, b.x + b.w + 3.0f, top + 1.0f};
    fillPolygon(cv, roof, 3, hexColour(0x8c8fb6));
    float cap[6] = {b.x - 3.5f,          top - 1.0f,       b.x + b.w * 0.5f,
                    top - b.roof - 1.5f, b.x + b.w + 3.5f, top - 1.0f};
    fillPolygon(cv, cap, 3, snow);
    // The right side of the roof turns from the moon.
    float shade[6] = {b.x + b.w * 0.5f, top - b.roof - 1.5f, b.x + b.w + 3.5f,
                      top - 1.0f,       b.x + b.w * 0.5f,    top - 1.0f};
    fillPolygon(cv, shade, 3, hexColour(0xd7dbee, 0.8f));
  } else {
    fillShape(
        cv, b.x - 2.0f, top - 6.0f, b.x + b.w + 2.0f, top + 3.0f,
        [&](float x, float y) {
          float u = (x - b.x) / b.w * 2.0f - 1.0f;
          return std::fabs(u) < 1.04f &&
                 y > top - 4.0f * std::sqrt(std::fmax(0.0f, 1.0f - u * u * u * u)) - 1.0f &&
                 y < top + 2.5f;
        },
        snow);
  }
}

static void paintChurch(Canvas &cv, Rng &rng, float x) {
  float base = groundY(x) + 6.0f;
  Colour wall = hexColour(0xa3a3cc), snow = hexColour(0xf5f7fd);
  House nave = {x - 26.0f, 52.0f, 42.0f, 24.0f, wall};
  paintHouse(cv, rng, nave);
  float tw = 22.0f, top = base - 118.0f, tx = x + 24.0f;
  float tower[8] = {tx, top, tx + tw, top, tx + tw, base, tx, base};
  fillPolygon(cv, tower, 4, hexColour(0x9a9bc6));
  float spire[6] = {tx - 3.0f, top, tx + tw * 0.5f, top - 52.0f, tx + tw + 3.0f, top};
  fillPolygon(cv, spire, 3, hexColour(0x8c8fb6));
  float spireSnow[6] = {tx - 3.0f, top, tx + tw * 0.5f, top - 52.0f, tx + tw * 0.5f - 2.0f, top};
  fillPolygon(cv, spireSnow, 3, snow);
  fillSegment(cv, tx + tw * 0.5f, top - 52.0f, tx + tw * 0.5f, top - 62.0f, 1.6f,
              hexColour(0x8c8fb6));
  fillSegment(cv, tx + tw * 0.5f - 4.0f, top - 58.0f, tx + tw * 0.5f + 4.0f, top - 58.0f, 1.6f,
              hexColour(0x8c8fb6));
  // The clock face and two tall lit windows.
  fillDisc(cv, tx + tw * 0.5f, top + 14.0f, 6.0f, hexColour(0xf3efe2));
  fillSegment(cv, tx + tw * 0.5f, top + 14.0f, tx + tw * 0.5f, top + 10.0f, 1.0f,
              hexColour(0x6d7098));
  fillSegment(cv, tx + tw * 0.5f, top + 14.0f, tx + tw * 0.5f + 3.0f, top + 14.0f, 1.0f,
              hexColour(0x6d7098));
  for (int k = 0; k < 2; k++) {
    float wy = top + 34.0f + k * 30.0f, wx = tx + tw * 0.5f;
    glowDisc(cv, wx, wy + 6.0f, 16.0f, 14.0f, hexColour(0xffd27a, 0.3f));
    fillShape(
        cv, wx - 4.0f, wy - 4.0f, wx + 4.0f, wy + 13.0f,
        [&](float px, float py) {
          return std::fabs(px - wx) < 3.5f && py < wy + 12.0f &&
                 (py > wy || std::hypot(px - wx, py - wy) < 3.5f);
        },
        hexColour(0xffdc8a));
  }
}

// A row of houses from x = from to to; those that would overlap gapFrom..gapTo are left
// out (the church stands there).
static void paintTownRow(Canvas &cv, Rng &rng, float from, float to, float minH, float maxH,
                         const uint32_t *walls, int wallCount, float gapFrom, float gapTo) {
  for (float x = from; x < to;) {
    float w = randomRange(rng, 30.0f, 60.0f);
    float h = randomRange(rng, minH, maxH);
    bool pitched = randomRange(rng, 0.0f, 1.0f) < 0.65f;
    Colour wall = hexColour(walls[nextRandom(rng) % wallCount]);
    if (x + w < gapFrom || x > gapTo)
      paintHouse(cv, rng, {x, w, h, pitched ? w * randomRange(rng, 0.35f, 0.55f) : 0.0f, wall});
    x += w + randomRange(rng, -6.0f, 10.0f);
  }
}

Canvas paintTown() {
  Canvas cv = newCanvas(layerW, layerH);
  paintHill(cv);

  Rng rng = {0x70c0ffeeu};
  static const uint32_t backWalls[] = {0xafaed3, 0xa8aad0, 0xb6b3d6};
  static const uint32_t frontWalls[] = {0x9a9cc4, 0x9092bd, 0xa5a4ca, 0x9795c1};
  paintTownRow(cv, rng, 350.0f, 930.0f, 48.0f, 82.0f, backWalls, 3, 0.0f, 0.0f);  // no gap
  paintChurch(cv, rng, 640.0f);
  paintTownRow(cv, rng, 335.0f, 940.0f, 26.0f, 50.0f, frontWalls, 4, 604.0f, 700.0f);

  // Snow in front of the houses, then the fade of the bottom edge.
  fillShape(
      cv, 0, 440, layerW, layerH, [](float x, float y) { return y > groundY(x); },
      [](float, float y) {
        return mixColour(hexColour(0xeef0f8), hexColour(0xf5f6fb), smoothstep(460.0f, 520.0f, y));
      });
  for (int y = 496; y < layerH; y++) {
    float keep = 1.0f - smoothstep(496.0f, (float)layerH, (float)y);
    for (int x = 0; x < layerW; x++)
      for (int c = 0; c < 4; c++) cv.px[((size_t)y * layerW + x) * 4 + c] *= keep;
  }
  return cv;
}
