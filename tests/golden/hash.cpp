// hash.cpp - FNV-1a over bytes, and over a recorded GL stream.
#include "hash.h"

#include <cstdio>

#include "glrecorder.h"

// Chains onto the hash passed in, so consecutive calls checksum one continuous byte stream; size 0
// returns it unchanged.
uint64_t hashBytes(uint64_t hash, const void *bytes, size_t size) {
  const unsigned char *p = (const unsigned char *)bytes;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

uint64_t hashGlCalls(uint64_t hash) {
  for (const GlCall &call : glCalls) {
    // The extra byte is the string's terminating zero, which marks where the name ends.
    hash = hashBytes(hash, call.name.data(), call.name.size() + 1);
    hash = hashValue(hash, call.args.size());
    hash = hashBytes(hash, call.args.data(), call.args.size() * sizeof(double));
    hash = hashBytes(hash, call.pixels.data(), call.pixels.size() * sizeof(uint32_t));
  }
  return hash;
}

std::string hex(uint64_t hash) {
  // Sixteen zero-padded digits plus the terminator: 255 gives 00000000000000ff.
  char text[17];
  snprintf(text, sizeof text, "%016llx", (unsigned long long)hash);
  return text;
}
