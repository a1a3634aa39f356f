// paint.cpp - the canvas: blending, the PNG writer and the shapes the images are made of.
#include "paint.h"

#include <stb_image_write.h>

// Entry i of both tables makes one point. X is (i + 0.5) / 16 and Y is the same with the four bits
// of i reversed: i = 1 becomes 8, so Y is 8.5 / 16 = 0.53125. Reordering one table alone would
// spoil the even spread.
const float subSampleX[16] = {0.03125f, 0.09375f, 0.15625f, 0.21875f, 0.28125f, 0.34375f,
                              0.40625f, 0.46875f, 0.53125f, 0.59375f, 0.65625f, 0.71875f,
                              0.78125f, 0.84375f, 0.90625f, 0.96875f};
const float subSampleY[16] = {0.03125f, 0.53125f, 0.28125f, 0.78125f, 0.15625f, 0.65625f,
                              0.40625f, 0.90625f, 0.09375f, 0.59375f, 0.34375f, 0.84375f,
                              0.21875f, 0.71875f, 0.46875f, 0.96875f};

Canvas newCanvas(int w, int h) { return {w, h, std::vector<float>((size_t)w * h * 4, 0.0f)}; }

void blendPixel(Canvas &cv, int x, int y, Colour c, float cover) {
  if (x < 0 || y < 0 || x >= cv.w || y >= cv.h) return;
  // The incoming colour is straight but the canvas is premultiplied, so c is multiplied by a here.
  // White at alpha 0.5 on an empty pixel stores 0.5 in all four channels; a second coat gives
  // 0.75.
  float a = clamp01(c.a * cover);
  float *p = &cv.px[((size_t)y * cv.w + x) * 4];
  p[0] = c.r * a + p[0] * (1.0f - a);
  p[1] = c.g * a + p[1] * (1.0f - a);
  p[2] = c.b * a + p[2] * (1.0f - a);
  p[3] = a + p[3] * (1.0f - a);
}

// A fixed per-pixel threshold in [0, 1) that breaks up the steps of slow gradients.
static float ditherAt(int x, int y, int channel) {
  // The casts to unsigned make the products wrap instead of overflowing. Hashing the channel too
  // gives red, green and blue different patterns.
  uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u ^ (uint32_t)channel * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xffff) / 65536.0f;
}

bool writePng(const std::string &path, const Canvas &cv) {
  std::vector<unsigned char> out((size_t)cv.w * cv.h * 4, 0);
  for (int y = 0; y < cv.h; y++)
    for (int x = 0; x < cv.w; x++) {
      size_t i = ((size_t)y * cv.w + x) * 4;
      float a = cv.px[i + 3];
      int alpha = (int)std::lround(clamp01(a) * 255.0f);
      // This also guards the division by a below.
      if (alpha == 0) continue;  // fully transparent pixels stay 0 in all four bytes
      for (int c = 0; c < 3; c++) {
        // Dividing by a returns to the straight colour that PNG expects. Adding the threshold
        // before the floor rounds up in proportion to the fraction: 100.25 becomes 101 in about a
        // quarter of pixels and 100 in the rest, while whole values stay as they are.
        float v = clamp01(cv.px[i + c] / a) * 255.0f + ditherAt(x, y, c);
        out[i + c] = (unsigned char)std::min(255.0f, std::floor(v));
      }
      out[i + 3] = (unsigned char)alpha;
    }
  return stbi_write_png(path.c_str(), cv.w, cv.h, 4, out.data(), cv.w * 4) != 0;
}

void fillDisc(Canvas &cv, float cx, float cy, float r, Colour c) {
  fillShape(
      cv, cx - r, cy - r, cx + r, cy + r,
      [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; }, c);
}

// The alpha reaches 0 at r, so a box of that radius cuts nothing off. The value of soft must not
// be 0, because smoothstep divides by it.
void glowDisc(Canvas &cv, float cx, float cy, float r, float soft, Colour c) {
  paintArea(cv, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    Colour k = c;
    k.a *= 1.0f - smoothstep(r - soft, r, d);
    return k;
  });
}

bool insidePolygon(const float *xy, int n, float x, float y) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
    // Counts the edges crossed by a ray going right from the point. Treating one end of an edge as
    // inside and the other as outside counts a shared vertex correctly, and it skips horizontal
    // edges, for which yj - yi would be 0.
    if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) in = !in;
  }
  return in;
}

void fillPolygon(Canvas &cv, const float *xy, int n, Colour c) {
  // The bounding box starts from the first point, so n must be at least 1.
  float x0 = xy[0], y0 = xy[1], x1 = xy[0], y1 = xy[1];
  for (int i = 1; i < n; i++) {
    x0 = std::min(x0, xy[2 * i]);
    x1 = std::max(x1, xy[2 * i]);
    y0 = std::min(y0, xy[2 * i + 1]);
    y1 = std::max(y1, xy[2 * i + 1]);
  }
  fillShape(
      cv, x0, y0, x1, y1, [&](float x, float y) { return insidePolygon(xy, n, x, y); }, c);
}

float segmentDistance(float ax, float ay, float bx, float by, float x, float y) {
  float dx = bx - ax, dy = by - ay;
  float len2 = dx * dx + dy * dy;
  // Projects the point onto the line and clamps to the two ends, which is what makes the ends
  // round. A segment of zero length measures the distance to its single point.
  float t = len2 > 0.0f ? clamp01(((x - ax) * dx + (y - ay) * dy) / len2) : 0.0f;
  float ex = x - (ax + t * dx), ey = y - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

void fillSegment(Canvas &cv, float ax, float ay, float bx, float by, float width, Colour c) {
  float h = width * 0.5f;
  fillShape(
      cv, std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h,
      [&](float x, float y) { return segmentDistance(ax, ay, bx, by, x, y) < h; }, c);
}

void drawFir(Canvas &cv, float x, float baseY, float height, Colour needles, Colour snow,
             float seed) {
  const int tiers = 4;
  float top = baseY - height, crown = height * 0.9f;
  float trunkW = height * 0.045f;
  Colour bark = mixColour(needles, hexColour(0x5a463c), 0.5f);
  fillShape(
      cv, x - trunkW, baseY - height * 0.14f, x + trunkW, baseY,
      [&](float px, float py) { return std::fabs(px - x) < trunkW && py > baseY - height * 0.14f; },
      bark);

  // The lowest tier first, so that every tier covers the apex of the one below.
  for (int k = tiers - 1; k >= 0; k--) {
    // Each tier starts 0.2 of the crown below the one above and is 0.4 tall, so neighbours overlap
    // by half. Tier 0 spans 0 to 0.4 of the crown, tier 3 spans 0.6 to 1.0 and is the widest.
    float apex = top + crown * 0.2f * k;
    float base = top + crown * (0.4f + 0.2f * k);
    float half = crown * (0.16f + 0.075f * k);
    float covered = k == 0 ? apex : top + crown * (0.4f + 0.2f * (k - 1));  // upper tier's base
    auto inTier = [=](float px, float py) {
      float u = std::fabs(px - x) / half;  // 0 at the trunk, 1 at the tips
      float t = (py - apex) / (base - apex);
      // Above the apex t is negative and pow gives NaN; the t > 0 test rejects those points before
      // edge is compared.
      float edge = std::pow(t, 1.25f);                            // slightly concave sides
      float hem = base - (base - apex) * 0.12f * (1.0f - u * u);  // tips droop below the middle
      return t > 0.0f && u < edge && py < hem;
    };
    fillShape(cv, x - half, apex, x + half, base, inTier, needles);
    float depth = (base - apex) * 0.22f;
    fillShape(
        cv, x - half, apex, x + half, base,
        [&](float px, float py) {
          // Snow is measured from the upper tier's base, since anything higher is about to be
          // painted over. Its lower edge waves by up to 0.35 of depth, with seed and k shifting
          // the phase so that trees and tiers differ.
          float wave = std::sin((px - x) / (crown * 0.035f) + seed + k) * depth * 0.35f;
          return inTier(px, py) && py < covered + depth + wave;
        },
        snow);
  }
}

void drawSnowflake(Canvas &cv, float cx, float cy, float r, float angle, Colour c) {
  float seg[6 * 3][4];  // each arm and its two side branches
  for (int k = 0; k < 6; k++) {
    // The step is a sixth of a turn, 60 degrees in radians. The side branches leave the arm at
    // 0.55 r, turned by the same angle either way.
    float a = angle + k * 1.0471976f;
    float ux = std::cos(a), uy = std::sin(a);
    float mx = cx + ux * r * 0.55f, my = cy + uy * r * 0.55f;
    float s = r * 0.3f;
    float b1x = std::cos(a + 1.0471976f), b1y = std::sin(a + 1.0471976f);
    float b2x = std::cos(a - 1.0471976f), b2y = std::sin(a - 1.0471976f);
    float *arm = seg[3 * k], *br1 = seg[3 * k + 1], *br2 = seg[3 * k + 2];
    arm[0] = cx, arm[1] = cy, arm[2] = cx + ux * r, arm[3] = cy + uy * r;
    br1[0] = mx, br1[1] = my, br1[2] = mx + b1x * s, br1[3] = my + b1y * s;
    br2[0] = mx, br2[1] = my, br2[2] = mx + b2x * s, br2[3] = my + b2y * s;
  }
  // Keeps the lines at least 1.1 pixels wide, so small flakes do not fade away; the radius takes
  // over above about 6.9.
  float half = std::max(0.55f, r * 0.08f);
  auto inFlake = [&](float ox, float oy) {
    // The offsets are captured by value because they are parameters of the outer lambda and are
    // gone when the returned test runs. References to seg and half stay valid until drawSnowflake
    // returns.
    return [&, ox, oy](float x, float y) {
      for (auto &s : seg)
        if (segmentDistance(s[0] + ox, s[1] + oy, s[2] + ox, s[3] + oy, x, y) < half) return true;
      return false;
    };
  };
  // The 2 extra pixels leave room for the shadow's offset.
  float e = r + half + 2.0f;
  Colour shadow = hexColour(0x6c6f9a, c.a * 0.35f);
  // The whole flake is one shape, so a translucent colour is not laid on twice where arms meet.
  // The shadow goes first, to lie beneath.
  fillShape(cv, cx - e, cy - e, cx + e, cy + e, inFlake(0.7f, 0.9f), shadow);
  fillShape(cv, cx - e, cy - e, cx + e, cy + e, inFlake(0.0f, 0.0f), c);
}
