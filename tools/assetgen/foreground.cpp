// foreground.cpp - layer l2: the near snow. A bank whose top runs along the lower ramp, so
// that the letters hop down it, drifts along the bottom, framing firs, a garland of lights
// across the top and snowflakes. Everything ends inside the right edge (the drifts dip out
// of the picture there), so nothing is cut off while the layer slides in from the left.
#include "assetgen.h"
#include "layers.h"

// Just under the line (0, 300)-(300, 540).
static float bankY(float x) { return 303.0f + 0.8f * x; }

static float driftY(float x) {
  float y = 514.0f - 9.0f * std::sin(x * 0.019f + 0.5f) - 5.0f * std::sin(x * 0.047f + 1.3f);
  float out = std::fmax(0.0f, (x - 870.0f) / 80.0f);
  return y + out * out * 45.0f;  // below the bottom edge at the right
}

// The snow's top: the bank blends into the drifts with a rounded join.
static float snowTop(float x) {
  float a = bankY(x), b = driftY(x), k = 24.0f;
  float h = clamp01(0.5f + 0.5f * (b - a) / k);
  return b + (a - b) * h + k * h * (1.0f - h);  // smooth maximum of the two depths
}

static void paintSnow(Canvas &cv) {
  fillShape(
      cv, 0, 290, layerW, layerH, [](float x, float y) { return y > snowTop(x); },
      [](float x, float y) {
        float depth = y - snowTop(x);
        Colour c =
            mixColour(hexColour(0xfdfdff), hexColour(0xdce3f3), smoothstep(2.0f, 120.0f, depth));
        // A cool shade just under the lip where the snow curls over.
        float lip = smoothstep(0.0f, 3.0f, depth) * (1.0f - smoothstep(3.0f, 16.0f, depth));
        return mixColour(c, hexColour(0xd3daf0), 0.35f * lip * smoothstep(250.0f, 330.0f, x));
      });
}

// A string of lights hung in swags between points just above the top edge.
static void paintGarland(Canvas &cv) {
  static const float hooks[] = {-40.0f, 300.0f, 630.0f, 956.0f};
  static const float sags[] = {44.0f, 52.0f, 42.0f};
  static const uint32_t bulbs[] = {0xe8505f, 0xf6c445, 0x4fbf7f, 0x4f8ff0, 0xc264d8};
  const float hookY = -4.0f;
  int bulb = 0;
  for (int s = 0; s < 3; s++) {
    float a = hooks[s], b = hooks[s + 1], sag = sags[s];
    auto wireY = [=](float x) {
      float t = (x - a) / (b - a);
      return hookY + sag * 4.0f * t * (1.0f - t);
    };
    fillShape(
        cv, a, hookY - 2.0f, b, hookY + sag + 2.0f,
        [&](float x, float y) {
          float t = (x - a) / (b - a);
          float dy = sag * 4.0f * (1.0f - 2.0f * t) / (b - a);
          return std::fabs(y - wireY(x)) / std::sqrt(1.0f + dy * dy) < 0.8f;
        },
        hexColour(0x5b5d7e, 0.9f));
    int count = (int)((b - a) / 34.0f);
    for (int i = 1; i < count; i++) {
      float x = a + (b - a) * i / count, y = wireY(x);
      if (x < 6.0f || x > layerW - 10.0f) continue;
      Colour c = hexColour(bulbs[bulb++ % 5]);
      float cy = y + 8.0f;
      glowDisc(cv, x, cy, 16.0f, 15.0f, {c.r, c.g, c.b, 0.38f});
      fillSegment(cv, x, y, x, y + 3.5f, 3.2f, hexColour(0x6f7190));
      fillShape(
          cv, x - 5.0f, cy - 6.0f, x + 5.0f, cy + 7.0f,
          [&](float px, float py) {
            float u = (px - x) / 3.6f, v = (py - cy) / 5.4f;
            return u * u + v * v < 1.0f;
          },
          c);
      fillDisc(cv, x - 1.2f, cy - 2.0f, 1.2f, hexColour(0xffffff, 0.75f));
    }
  }
}

static void paintFlakes(Canvas &cv) {
  Rng rng = {0x5e0f1a4eu};
  for (int i = 0; i < 160; i++) {  // distant snow: soft dots
    float x = randomRange(rng, 0.0f, layerW - 6.0f), y = randomRange(rng, 40.0f, 480.0f);
    float r = randomRange(rng, 1.0f, 2.2f);
    if (y < snowTop(x) - 4.0f) glowDisc(cv, x, y, r + 1.0f, 1.6f, hexColour(0xffffff, 0.8f));
  }
  for (int i = 0; i < 46; i++) {
    float x = randomRange(rng, 10.0f, layerW - 16.0f), y = randomRange(rng, 50.0f, 470.0f);
    float r = randomRange(rng, 3.5f, 8.5f), angle = randomRange(rng, 0.0f, 1.0472f);
    if (y < snowTop(x) - r) drawSnowflake(cv, x, y, r, angle, hexColour(0xffffff, 0.92f));
  }
}

Canvas paintForeground() {
  Canvas cv = newCanvas(layerW, layerH);
  Colour needles = hexColour(0x3f6f6a), snow = hexColour(0xf6f8fd);
  drawFir(cv, 30.0f, bankY(30.0f) + 22.0f, 230.0f, needles, snow, 0.0f);
  drawFir(cv, 886.0f, 548.0f, 188.0f, needles, snow, 2.0f);
  drawFir(cv, 826.0f, 552.0f, 122.0f, mixColour(needles, hexColour(0x9fb2c2), 0.25f), snow, 4.0f);
  paintSnow(cv);
  paintGarland(cv);
  paintFlakes(cv);
  return cv;
}
