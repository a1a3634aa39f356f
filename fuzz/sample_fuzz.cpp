// sample_fuzz.cpp - any bytes as an Ogg Vorbis file through the engine's loader
// (Sample::loadBytes: decoding, down-mix, conversion, the planar layout), and a loaded sample
// played and mixed by a mixer without a device. Before loading, the check sum of every complete Ogg
// page is made right, so that changed bytes reach the decoder instead of being dropped as a damaged
// page.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine.h"

static uint32_t oggCrc(const uint8_t *p, size_t n) {
  static uint32_t table[256];
  if (!table[1])
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int b = 0; b < 8; ++b) r = r & 0x80000000u ? r << 1 ^ 0x04c11db7u : r << 1;
      table[i] = r;
    }
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) crc = crc << 8 ^ table[(crc >> 24 ^ p[i]) & 255];
  return crc;
}

static void fixPageCrcs(std::vector<uint8_t> &b) {
  for (size_t at = 0; at + 27 <= b.size();) {
    if (memcmp(&b[at], "OggS", 4) != 0) {
      ++at;
      continue;
    }
    size_t segments = b[at + 26], header = 27 + segments;
    if (at + header > b.size()) return;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
    if (at + header + body > b.size()) return;
    memset(&b[at + 22], 0, 4);
    uint32_t crc = oggCrc(&b[at], header + body);
    for (int i = 0; i < 4; ++i) b[at + 22 + i] = (uint8_t)(crc >> (8 * i));
    at += header + body;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Mixer *engine = [] {
    Mixer *e = new Mixer;
    e->start(44100, 2048, Clip::Roundoff);
    return e;
  }();
  std::vector<uint8_t> bytes(data, data + size);
  fixPageCrcs(bytes);
  Sample sample;
  if (sample.loadBytes(bytes.data(), bytes.size(), 44100) != EngineOk) {
    if (sample.frames() != 0) __builtin_trap();
    return 0;
  }
  if (sample.channels() < 1 || sample.channels() > 2) __builtin_trap();
  static float out[2 * 4096];
  engine->play(sample, 1, 0);
  engine->mix(out, 4096);
  return 0;
}
