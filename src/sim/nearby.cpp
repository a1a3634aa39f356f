// nearby.cpp - the live Letters filed by bands of x and of y during a tick, for the contact
// tests.
#include "nearby.h"

#include <cmath>
#include <cstring>

static_assert(bodyCapacity == 128, "a SlotSet holds 128 slots");

// Bands 16 units wide, columns of x from -32 and rows of y from -96; the first and the last
// band of each also hold everything beyond them. Letters farther out than farLimit, or
// larger, are tested by every disc instead: within it every float32 rounding below is
// smaller than 0.001.
static const float bandScale = 1.0f / 16, firstColumnX = -32, firstRowY = -96, farLimit = 1e4f;

static int band(float v, float first) {
  float c = (v - first) * bandScale;
  if (!(c >= 0)) return 0;
  if (c >= bandCount - 1) return bandCount - 1;
  return (int)c;
}

static void addSlot(SlotSet &set, int32_t slot) { set.bits[slot >> 6] |= 1ull << (slot & 63); }
static void removeSlot(SlotSet &set, int32_t slot) {
  set.bits[slot >> 6] &= ~(1ull << (slot & 63));
}

static bool nearEnough(float v) { return fabsf(v) <= farLimit; }

// Files a slot that is in no band and not in `everywhere`.
static void fileSlot(BodyFiling &f, int32_t slot) {
  const Body &b = bodies[slot];
  if (b.life == 0 || (b.kind != Letter && b.kind != Segment)) return;
  if (b.kind == Letter && nearEnough(b.x) && nearEnough(b.y) && nearEnough(b.radius)) {
    int column = band(b.x, firstColumnX), row = band(b.y, firstRowY);
    addSlot(f.columns[column], slot);
    addSlot(f.rows[row], slot);
    f.columnOf[slot] = (int8_t)column;
    f.rowOf[slot] = (int8_t)row;
    if (b.radius > f.largestRadius) f.largestRadius = b.radius;
  } else {
    addSlot(f.everywhere, slot);
  }
}

void refileBody(BodyFiling &f, int32_t slot) {
  if (f.columnOf[slot] >= 0) {
    removeSlot(f.columns[f.columnOf[slot]], slot);
    removeSlot(f.rows[f.rowOf[slot]], slot);
    f.columnOf[slot] = f.rowOf[slot] = -1;
  }
  removeSlot(f.everywhere, slot);
  fileSlot(f, slot);
}

void fileBodies(BodyFiling &f) {
  memset(f.columns, 0, sizeof f.columns);
  memset(f.rows, 0, sizeof f.rows);
  f.everywhere = {};
  memset(f.columnOf, -1, sizeof f.columnOf);
  memset(f.rowOf, -1, sizeof f.rowOf);
  f.largestRadius = 0;
  for (int32_t slot = 0; slot < bodyCapacity; ++slot) fileSlot(f, slot);
}

// The Letters in the bands from v - reach to v + reach.
static SlotSet inReach(const SlotSet *bands, float v, float first, float reach) {
  SlotSet near = {};
  int last = band(v + reach, first);
  for (int c = band(v - reach, first); c <= last; ++c) {
    near.bits[0] |= bands[c].bits[0];
    near.bits[1] |= bands[c].bits[1];
  }
  return near;
}

// A Letter o outside the bands within reach lies more than `reach` away along x or along y,
// and reach is at least the sum of the radii: then dy * dy + dx * dx in float32 still
// reaches that sum squared, its rounded root is no smaller than the sum, and the disc
// contact does nothing. The margin covers the roundings of reach, of the bands, of dx and dy.
SlotSet nearbySlots(const BodyFiling &f, const Body &b) {
  float reach = b.radius + f.largestRadius;
  if (!nearEnough(b.x) || !nearEnough(b.y) || !nearEnough(reach)) return {{~0ull, ~0ull}};
  SlotSet near = f.everywhere;
  if (reach < 0) return near;  // every sum of radii is negative: no disc contact at all
  reach = reach * 1.001f + 0.05f;
  SlotSet across = inReach(f.columns, b.x, firstColumnX, reach);
  SlotSet down = inReach(f.rows, b.y, firstRowY, reach);
  near.bits[0] |= across.bits[0] & down.bits[0];
  near.bits[1] |= across.bits[1] & down.bits[1];
  return near;
}
