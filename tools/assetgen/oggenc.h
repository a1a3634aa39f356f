// oggenc.h - encodes float samples as an Ogg Vorbis stream in memory (VBR quality 0.6).
// The stream serial number is the caller's and nothing depends on the clock, so the same
// samples always give the same bytes. Used by the asset generator and the audio tests.
#pragma once
#include <cstddef>
#include <vector>

// `interleaved` holds frames x channels samples; an empty result means the encoder refused.
std::vector<unsigned char> encodeVorbis(const float *interleaved, size_t frames, unsigned channels,
                                        unsigned rate, int serial);
