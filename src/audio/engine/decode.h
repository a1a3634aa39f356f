// decode.h - Ogg Vorbis in memory to planar mono or stereo at a given rate (inside the
// engine only; the layout and the limits are described in engine.h).
#pragma once
#include <cstddef>
#include <vector>

#include "engine.h"

// Fills `left`, and `right` when the result is stereo (else leaves it empty), sets `channels`
// to 1 or 2 and gives the result. May throw std::bad_alloc.
EngineResult decodeVorbis(const unsigned char *bytes, size_t size, unsigned rate,
                          std::vector<float> &left, std::vector<float> &right, unsigned &channels);
