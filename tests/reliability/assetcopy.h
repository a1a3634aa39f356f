// assetcopy.h - copies of the program's asset folders, damaged on purpose for the fault tests.
//
// The four ways a file goes bad: it is missing, empty, cut off halfway, or replaced by as many
// random bytes (from a fixed seed, so every run damages it the same way).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tempdir.h"

enum AssetFault { Missing, Empty, TruncatedHalfway, RandomBytes };
constexpr int assetFaultCount = 4;
const char *faultName(AssetFault fault);

// The 22 samples and the 4 images the program reads, relative to its working directory.
extern const std::vector<std::string> sampleFiles;
extern const std::vector<std::string> imageFiles;

// Writes `target` as `original` damaged by `fault`; Missing leaves no file at `target`.
void writeDamaged(const std::string &original, const std::string &target, AssetFault fault,
                  uint32_t seed);
// A new temporary folder holding intact copies of snd/ and img/ from the folder `from`.
std::string copyAssets(const std::string &from);
std::string readBytes(const std::string &path);
void writeBytes(const std::string &path, const std::string &bytes);
