// fixture.h - small PNG fixtures written at test time; a clean texture cache is
// resetTextureCache (backends.h), and the world starts afresh through startWorld
// (worldstart.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backends.h"

// An RGBA word as stb_image delivers it: the bytes red, green, blue, alpha in memory.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

// A fresh directory of this test process, made on first use.
const std::string &fixtureDir();
// Writes a w x h RGBA PNG (row 0 first) under fixtureDir() and returns its path.
std::string writePng(const std::string &name, int w, int h, const std::vector<uint32_t> &pixels);
