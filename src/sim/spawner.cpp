// spawner.cpp - turns the greeting, one character at a time, into falling Letters.
#include "sim.h"

int32_t textCursor;
int32_t spawnCountdown = 1000;

void runSpawner() {
  if (spawnCountdown == 0) {
    int8_t c = (int8_t)greetingText[textCursor];
    int32_t wait = 100;  // a space makes no Letter, only a longer pause
    if (c != ' ') {
      wait = 50;
      Body &b = bodies[allocBody()];
      b.ch = c;
      b.glyph = greetingGlyphs ? greetingGlyphs[textCursor] : 0;
      b.kind = Letter;
      b.x = 936;
      b.y = -64;
      b.vx = 0;
      b.vy = 0;
      b.life = 5000;
      b.radius = 16.0f + (float)(127 - c) * 0.125f;
      if (letterOutlet) letterOutlet(textCursor);
    }
    textCursor = textCursor + 1;
    if (greetingText[textCursor] == 0) textCursor = 0;
    spawnCountdown = wait;
  }
  spawnCountdown = spawnCountdown - 1;
}

int32_t greetingPassTicks() {
  int32_t ticks = 0;
  for (const char *c = greetingText; *c; ++c) ticks += *c == ' ' ? 100 : 50;
  return ticks;
}
