// physics.cpp - the 10 ms tick: motion, contacts between discs and with the ramps, the
// floor, the side walls and the top limit, and the sounds and sparks they make.
#include <cmath>

#include "nearby.h"
#include "sim.h"

static float soundPan(float x) { return (x - 480.0f) / 480.0f; }

static void playHit(float tSec, int32_t slot, float volume, float x) {
  if (soundOutlet.playClocked)
    soundOutlet.playClocked((double)tSec, HitSounds, slot, volume, soundPan(x));
}

static void playNote(int32_t slot, float volume, float x) {
  if (soundOutlet.play) soundOutlet.play(NoteSounds, slot, volume, soundPan(x));
}

// b moves, o is a Letter. Both are pool slots, changed in place: the Pebble made here may
// land on either of them when the pool is full.
static void discContact(Body &b, Body &o, float tSec) {
  float dx = b.x - o.x, dy = b.y - o.y;
  float dist = (float)sqrt((double)(dy * dy + dx * dx));
  float sum = b.radius + o.radius;
  if (!(sum > dist)) return;
  if (dist == 0.0f) dist = 1.0f;  // coinciding centres: no direction to push in
  double reach = (double)sum + 0.01;
  b.x = (float)((double)(dx / dist) * reach + (double)o.x);
  b.y = (float)((double)(dy / dist) * reach + (double)o.y);
  float ex = dx / 50.0f, ey = dy / 50.0f;
  b.vx = b.vx + ex;
  b.vy = b.vy + ey;
  if (b.kind != Letter) return;  // a Pebble is pushed, but pushes nothing and is silent

  o.vx = o.vx - ex;
  o.vy = o.vy - ey;
  playHit(tSec, 0, 0.4f, b.x);
  float mx = (b.x + o.x) * 0.5f, my = (b.y + o.y) * 0.5f;
  addSpark(mx, my, 1);
  Body &p = bodies[allocBody()];  // keeps its old ch: nothing reads it for a Pebble
  p.x = mx;
  p.y = my;
  p.vx = 0;
  p.vy = 0;
  p.radius = 8;
  p.life = 5000;
  p.kind = Pebble;
}

// b moves, s is a ramp. The ramp only takes hold once b's centre is below its line by
// less than half the radius, and shifts b sideways, downhill.
static void rampContact(Body &b, const Body &s, float tSec) {
  float px = b.x, py = b.y, r = b.radius;
  float twice = 2.0f * ((s.y2 - py) * (s.x1 - px) - (s.x2 - px) * (s.y1 - py));
  // Most discs are far from the line; over a positive length the quotient's sign and size
  // show without dividing: at most 0 above the line, and beyond r once twice exceeds
  // r * length by more than the roundings of the quotient and of this product.
  if (s.length > 0.0f &&
      (twice <= 0.0f || (double)twice >= (double)r * (double)s.length * (1.0 + 0x1p-20)))
    return;
  float d = twice / s.length;
  if (!(d > 0.0f) || !(r > d)) return;
  float ux = s.x2 - s.x1, uy = s.y2 - s.y1;
  float t = -(ux * (s.x1 - px) + uy * (s.y1 - py)) / (uy * uy + ux * ux);
  if (!(t > 0.0f) || !(1.0f > t)) return;
  float newX = ((1.0f - t) * s.x1 + s.x2 * t) + (uy / s.length) * r;
  if (ux / s.length * b.vy > 0.0f) b.vy = -b.vy;
  b.vx = (newX - px) * 0.25f + b.vx;
  b.x = newX;
  if (b.kind != Letter) return;
  playHit(tSec, 1 + (b.ch & 255) % 3, 0.2f, newX);  // the code as a byte: ch may be negative
  addSpark(newX, b.y + r, 1);
}

void updateBody(int32_t i, float tSec, const BodyFiling &filing) {
  Body &b = bodies[i];
  b.life = b.life - 1;  // reaching 0 here still finishes this update

  b.x = b.x + b.vx;
  b.vy = (float)((double)b.vy + 0.05);
  b.y = b.y + b.vy;
  b.vx = (float)(0.995 * (double)b.vx);
  b.vy = (float)(0.995 * (double)b.vy);

  // The slots in reach, in slot order; a contact that moves b looks again from there on.
  SlotSet near = nearbySlots(filing, b);
  float nearX = b.x, nearY = b.y, nearRadius = b.radius;
  for (int32_t j = nextSlot(near, 0); j < bodyCapacity; j = nextSlot(near, j + 1)) {
    if (j == i || bodies[j].life == 0) continue;
    if (bodies[j].kind == Letter) discContact(b, bodies[j], tSec);
    if (bodies[j].kind == Segment) rampContact(b, bodies[j], tSec);
    if (b.x != nearX || b.y != nearY || b.radius != nearRadius) {
      near = nearbySlots(filing, b);
      nearX = b.x;
      nearY = b.y;
      nearRadius = b.radius;
    }
  }

  if (b.y + b.radius > 572.0f) {
    b.life = 0;
    bool letter = b.kind == Letter;
    playNote(noteSlot(b.x), letter ? 1.0f : 0.1f, b.x);
    addSpark(b.x, 540.0f, letter ? 20 : 1);
  }
  if (b.x + b.radius > 960.0f) {
    b.x = 960.0f - b.radius;
    if (b.vx > 0.0f) b.vx = -b.vx;
  }
  if (b.x - b.radius < 0.0f) {
    b.x = b.radius;
    if (b.vx < 0.0f) b.vx = -b.vx;
  }
  if (b.y - b.radius < -64.0f) {
    b.y = b.radius - 64.0f;
    if (b.vy < 0.0f) b.vy = -b.vy;
  }
}

static BodyFiling tickFiling;

void stepWorld() {
  float tSec = (float)simTimeMs / 1000.0f;  // start of this tick, for every contact hit
  ageSparks();
  runSpawner();
  fileBodies(tickFiling);
  for (int32_t i = 0; i < bodyCapacity; ++i) {
    const Body &b = bodies[i];
    if (b.life != 0 && (b.kind == Letter || b.kind == Pebble)) {
      updateBody(i, tSec, tickFiling);
      refileBody(tickFiling, i);
    }
  }
  // The clock wraps rather than overflows, as a signed 32-bit count must.
  simTimeMs = (int32_t)((uint32_t)simTimeMs + 10u);
}
