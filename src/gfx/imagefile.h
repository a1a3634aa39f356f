// imagefile.h - reading an image file within the limits a texture can have.
//
//   decodeImage(name, &w, &h)   8-bit RGBA pixels (free with stbi_image_free), or null: the
//                               file is missing or undecodable (silently), or it cannot be
//                               used (one line on standard error naming it and the reason:
//                               no regular file, unreadable, too large)
#pragma once
#include <cstdint>

// Limits: a side beyond GL's usual largest texture cannot be drawn; the pixel count keeps the
// 32-bit block sums of the mip chain exact (255 x pixels < 2^32) and start-up memory bounded;
// the file size bounds what the decoder holds while it reads (PNG data is gathered whole).
constexpr int32_t imageSideLimit = 16384;
constexpr int64_t imagePixelLimit = 16777216;
constexpr int64_t imageFileByteLimit = 128 << 20;

uint8_t *decodeImage(const char *fileName, int *w, int *h);

// One line on standard error: "<file>: <reason>".
void reportUnusableImage(const char *fileName, const char *reason);

// Runs work(data) on a thread of its own while this one calls meanwhile() every 10 ms until
// it is done; false, with nothing run, when no thread can be made (decodethread_sdl.cpp where
// SDL gives the platform's threads, decodethread_posix.cpp natively).
bool runWatched(void (*work)(void *), void *data, void (*meanwhile)());
