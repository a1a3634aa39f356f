// sky.cpp - layer l0: a pale dusk sky with a low moon and faint stars, two ranges of far
// mountains with snowy peaks and the snowfield in front of them. Opaque everywhere.
#include "assetgen.h"
#include "layers.h"

struct Stop {
  float at;
  uint32_t rgb;
};

static Colour gradient(const Stop *stops, int n, float t) {
  if (t <= stops[0].at) return hexColour(stops[0].rgb);
  for (int i = 1; i < n; i++)
    if (t < stops[i].at) {
      float u = smoothstep(stops[i - 1].at, stops[i].at, t);
      return mixColour(hexColour(stops[i - 1].rgb), hexColour(stops[i].rgb), u);
    }
  return hexColour(stops[n - 1].rgb);
}

// A range of far mountains: peaks with straight flanks, their outline roughened a little.
struct Peak {
  float x, y, left, right;  // the summit and the steepness of its two flanks
};

static float flankY(const Peak &p, float x) {
  return p.y + (x < p.x ? p.left : p.right) * std::fabs(x - p.x);
}

struct Range {
  const Peak *peaks;
  int count;
  std::vector<float> rough;  // small offsets at 1 px steps over x = -32..992
};

static Range makeRange(const Peak *peaks, int count, uint32_t seed) {
  Rng rng = {seed};
  const int n = 1024;
  std::vector<float> h(n + 1, 0.0f);
  float amp = 7.0f;
  for (int step = n; step > 1; step /= 2) {  // midpoint displacement
    for (int i = step / 2; i < n; i += step)
      h[i] = (h[i - step / 2] + h[i + step / 2]) * 0.5f + randomRange(rng, -amp, amp);
    amp *= 0.6f;
  }
  return {peaks, count, h};
}

// The peak whose flank is highest at x.
static int ownerAt(const Range &r, float x) {
  int best = 0;
  for (int k = 1; k < r.count; k++)
    if (flankY(r.peaks[k], x) < flankY(r.peaks[best], x)) best = k;
  return best;
}

static float ridgeAt(const Range &r, float x) {
  float u = std::fmin(std::fmax(x + 32.0f, 0.0f), 1023.0f);
  int i = (int)u;
  return flankY(r.peaks[ownerAt(r, x)], x) + r.rough[i] + (r.rough[i + 1] - r.rough[i]) * (u - i);
}

// Lit from the moon on the left: every peak's left face is light, its right face in shade.
// The rock fades into the haze towards the base line; snow caps the peaks.
static void paintRange(Canvas &cv, const Range &r, float base, float capDepth, Colour lit,
                       Colour shade, Colour haze, Colour snow, Colour snowShade) {
  float top = base;
  for (int k = 0; k < r.count; k++) top = std::fmin(top, r.peaks[k].y - 10.0f);
  auto body = [&](float x, float y) { return y > ridgeAt(r, x); };
  fillShape(cv, 0, top, layerW, layerH, body, [&](float x, float y) {
    const Peak &p = r.peaks[ownerAt(r, x)];
    Colour c = x < p.x ? lit : shade;
    return mixColour(c, haze, smoothstep(p.y + 20.0f, base, y));
  });
  fillShape(
      cv, 0, top, layerW, base,
      [&](float x, float y) {
        const Peak &p = r.peaks[ownerAt(r, x)];
        float depth = capDepth * (1.0f + 0.35f * std::fabs(std::sin((x - p.x) * 0.11f)) +
                                  0.15f * std::sin(x * 0.31f));
        return body(x, y) && y < p.y + depth;
      },
      [&](float x, float) { return x < r.peaks[ownerAt(r, x)].x ? snow : snowShade; });
}

Canvas paintSky() {
  Canvas cv = newCanvas(layerW, layerH);
  static const Stop sky[] = {{0.00f, 0x98a4d2},
                             {0.30f, 0xb3b6de},
                             {0.52f, 0xd3cbe5},
                             {0.66f, 0xf0dbe3},
                             {0.74f, 0xf7e4dc}};
  paintArea(cv, 0, 0, layerW, layerH, [&](float, float y) { return gradient(sky, 5, y / layerH); });

  // Moon with its halo, top left, where the letters rarely pass.
  const float moonX = 128.0f, moonY = 86.0f, moonR = 28.0f;
  glowDisc(cv, moonX, moonY, 170.0f, 150.0f, hexColour(0xfff5e6, 0.30f));
  glowDisc(cv, moonX, moonY, 60.0f, 30.0f, hexColour(0xfff8ec, 0.45f));
  fillDisc(cv, moonX, moonY, moonR, hexColour(0xfcf9ef));
  fillDisc(cv, moonX - 8.0f, moonY - 5.0f, 7.0f, hexColour(0xebe6d8, 0.55f));
  fillDisc(cv, moonX + 9.0f, moonY + 7.0f, 5.0f, hexColour(0xebe6d8, 0.5f));
  fillDisc(cv, moonX + 3.0f, moonY - 12.0f, 3.5f, hexColour(0xebe6d8, 0.45f));

  // Stars, fading towards the horizon and near the moon.
  Rng rng = {0x51a7f00du};
  for (int i = 0; i < 90; i++) {
    float x = randomRange(rng, 4.0f, layerW - 4.0f), y = randomRange(rng, 4.0f, 250.0f);
    float size = randomRange(rng, 0.6f, 1.5f);
    float d = std::hypot(x - moonX, y - moonY);
    float a = (1.0f - y / 260.0f) * smoothstep(70.0f, 160.0f, d);
    if (a < 0.05f) continue;
    glowDisc(cv, x, y, size * 3.5f, size * 3.0f, hexColour(0xffffff, 0.25f * a));
    fillDisc(cv, x, y, size, hexColour(0xfffdf4, 0.9f * a));
  }

  // Left of the hill is where they show; further right they only peek over its crest.
  static const Peak farPeaks[] = {{-20, 250, 0.6f, 0.7f},  {112, 224, 0.9f, 0.55f},
                                  {250, 192, 0.7f, 0.95f}, {372, 238, 0.6f, 0.5f},
                                  {530, 214, 0.8f, 0.6f},  {700, 240, 0.5f, 0.8f},
                                  {880, 222, 0.75f, 0.6f}};
  static const Peak nearPeaks[] = {{30, 302, 0.35f, 0.5f}, {178, 284, 0.55f, 0.4f},
                                   {320, 304, 0.4f, 0.6f}, {470, 292, 0.5f, 0.35f},
                                   {650, 306, 0.4f, 0.5f}, {830, 290, 0.45f, 0.4f}};
  paintRange(cv, makeRange(farPeaks, 7, 0x0badcafeu), 372.0f, 28.0f, hexColour(0xb3b1d6),
             hexColour(0x9e9dc8), hexColour(0xe2d5e5), hexColour(0xf6f4fb), hexColour(0xd9d8ee));
  paintRange(cv, makeRange(nearPeaks, 6, 0x1234abcdu), 384.0f, 13.0f, hexColour(0xa4a6cd),
             hexColour(0x9092c0), hexColour(0xd8d2e6), hexColour(0xf1f2fa), hexColour(0xcfd1ea));

  // The snowfield, slightly rolling.
  fillShape(
      cv, 0, 350, layerW, layerH,
      [](float x, float y) { return y > 368.0f + 4.0f * std::sin(x * 0.008f + 0.7f); },
      [](float, float y) {
        return mixColour(hexColour(0xe4e4f1), hexColour(0xf6f6fb), smoothstep(368.0f, 470.0f, y));
      });
  return cv;
}
