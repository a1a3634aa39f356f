// hash.h - 64-bit FNV-1a checksums of outputs that must not change by a single bit: the
// recorded GL stream, mixed audio, the world's state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint64_t hashStart = 14695981039346656037ull;

uint64_t hashBytes(uint64_t hash, const void *bytes, size_t size);

template <typename T>
uint64_t hashValue(uint64_t hash, T value) {
  return hashBytes(hash, &value, sizeof value);
}

// Every call recorded in glCalls since useGlRecorder(): its name, each argument's exact bits
// and the pixels handed to glTexImage2D.
uint64_t hashGlCalls(uint64_t hash);

// A checksum as the 16 hex digits the tests compare against.
std::string hex(uint64_t hash);
