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
static const int bandCount = 64;
static const float bandScale = 1.0f / 16, firstColumnX = -32, firstRowY = -96, farLimit = 1e4f;

static bool filing;
static SlotSet columns[bandCount], rows[bandCount];
static SlotSet everywhere;             // the ramps, and Letters too far out for the bands
static int8_t columnOf[bodyCapacity];  // -1: in no band
static int8_t rowOf[bodyCapacity];
static float largestRadius;  // no Letter filed in this pass is larger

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
static void fileSlot(int32_t slot) {
  const Body &b = bodies[slot];
  if (b.life == 0 || (b.kind != Letter && b.kind != Segment)) return;
  if (b.kind == Letter && nearEnough(b.x) && nearEnough(b.y) && nearEnough(b.radius)) {
    int column = band(b.x, firstColumnX), row = band(b.y, firstRowY);
    addSlot(columns[column], slot);
    addSlot(rows[row], slot);
    columnOf[slot] = (int8_t)column;
    rowOf[slot] = (int8_t)row;
    if (b.radius > largestRadius) largestRadius = b.radius;
  } else {
    addSlot(everywhere, slot);
  }
}

void refileBody(int32_t slot) {
  if (!filing) return;
  if (columnOf[slot] >= 0) {
    removeSlot(columns[columnOf[slot]], slot);
    removeSlot(rows[rowOf[slot]], slot);
    columnOf[slot] = rowOf[slot] = -1;
  }
  removeSlot(everywhere, slot);
  fileSlot(slot);
}

void fileBodies() {
  memset(columns, 0, sizeof columns);
  memset(rows, 0, sizeof rows);
  everywhere = {};
  memset(columnOf, -1, sizeof columnOf);
  memset(rowOf, -1, sizeof rowOf);
  largestRadius = 0;
  filing = true;
  for (int32_t slot = 0; slot < bodyCapacity; ++slot) fileSlot(slot);
}

void closeFiling() { filing = false; }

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
SlotSet nearbySlots(const Body &b) {
  const SlotSet all = {{~0ull, ~0ull}};
  if (!filing) return all;
  float reach = b.radius + largestRadius;
  if (!nearEnough(b.x) || !nearEnough(b.y) || !nearEnough(reach)) return all;
  SlotSet near = everywhere;
  if (reach < 0) return near;  // every sum of radii is negative: no disc contact at all
  reach = reach * 1.001f + 0.05f;
  SlotSet across = inReach(columns, b.x, firstColumnX, reach);
  SlotSet down = inReach(rows, b.y, firstRowY, reach);
  near.bits[0] |= across.bits[0] & down.bits[0];
  near.bits[1] |= across.bits[1] & down.bits[1];
  return near;
}
