// sim.h - the world: body pool, spark ring, text spawner and the 10 ms physics tick.
//
// All state is static and fixed in size; nothing is allocated after start-up.
// Positions are float32 in the 960 x 540 virtual screen (origin top-left, y down),
// velocities are per tick, lifetimes and ages count ticks.
//
//   setupRamps()   once at start-up: the two ramps in slots 0 and 1
//   stepWorld()    one tick; reads simTimeMs as the tick's start time, then advances it by 10
//
// Sound leaves the world only through soundOutlet (see below); a null entry is silent. The
// page hears of each new Letter through letterOutlet.
#pragma once
#include <cstdint>

enum BodyKind : int32_t { Letter = 0, Segment = 1, Pebble = 4 };

struct Body {
  int32_t life;  // ticks left; 0 = free slot
  int32_t kind;  // a BodyKind
  float x, y, vx, vy, radius;
  int8_t ch;                     // a Letter's character, used as a signed code
  uint16_t glyph;                // what a Letter shows: 0 the atlas cell of ch, k glyph cell k - 1
  float x1, y1, x2, y2, length;  // a Segment's end points and length
};

struct Spark {
  float x, y;
  int32_t life;  // ticks left; 0 = no spark
  int32_t age;
};

constexpr int bodyCapacity = 128;
constexpr int sparkCapacity = 128;

extern Body bodies[bodyCapacity];
extern Spark sparks[sparkCapacity];
extern int32_t sparkHead;
extern int32_t bodyCursor;
extern int32_t textCursor;
extern int32_t spawnCountdown;
// The text that falls, zero-terminated, in code page 1252 (greetingfile.h): the built-in
// greeting unless another is set before the first tick.
extern const char *greetingText;
// The glyph of each code's Letter, or null: every Letter shows the atlas cell of its code.
extern const uint16_t *greetingGlyphs;

// Simulation clock in ms, advanced by 10 at the end of each tick (stepWorld).
extern int32_t simTimeMs;

void setupRamps();
int32_t allocBody();
void addSpark(float x, float y, int32_t age);
void ageSparks();
void runSpawner();
// Ticks the spawner takes for one pass over greetingText: 50 a character, 100 a space.
int32_t greetingPassTicks();
void stepWorld();

// One disc's part of a tick starting at tSec seconds: motion, contacts, floor, walls and
// top limit, on bodies[i] in place. Its contacts are tested against the slots that
// `filing` (nearby.h) puts near it. stepWorld runs it for every live Letter and Pebble,
// with the bodies filed as that pass has left them.
struct BodyFiling;
void updateBody(int32_t i, float tSec, const BodyFiling &filing);

// Note slot (0 to 17) for a disc sinking through the floor at x.
int32_t noteSlot(float x);

// The world's sound outlet: the two play operations, by bank and slot.
enum SoundBank : int32_t { NoteSounds = 0, HitSounds = 1 };
struct SoundOutlet {
  void (*play)(int32_t bank, int32_t slot, float volume, float pan);
  void (*playClocked)(double timeSec, int32_t bank, int32_t slot, float volume, float pan);
};
extern SoundOutlet soundOutlet;

// Told of each Letter the spawner drops, with its index in greetingText (a space drops none),
// before the spawner moves on; null tells no one. Only the browser's page listens.
extern void (*letterOutlet)(int32_t textIndex);
