// imagefile.cpp - decodes an image file after checking that it is a file and that its size
// and its declared width and height are within the limits, before anything large is made.
#include <stb_image.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "gfx.h"
#include "imagefile.h"
#include "openfile.h"

void reportUnusableImage(const char *fileName, const char *reason) {
  fprintf(stderr, "%s: %s\n", fileName, reason);
}

// Why a file of `bytes` bytes declaring w x h pixels cannot be used, or null.
static const char *sizeRefusal(int64_t bytes, int w, int h, char *text, size_t size) {
  if (bytes > imageFileByteLimit)
    snprintf(text, size, "%" PRId64 " bytes, more than %" PRId64, bytes, imageFileByteLimit);
  else if (w > imageSideLimit || h > imageSideLimit)
    snprintf(text, size, "%d x %d pixels, wider or higher than %" PRId32, w, h, imageSideLimit);
  else if ((int64_t)w * h > imagePixelLimit)
    snprintf(text, size, "%d x %d pixels, more than %" PRId64, w, h, imagePixelLimit);
  else
    return nullptr;
  return text;
}

struct Decoding {
  FILE *file;
  int w, h;
  uint8_t *pixels;
  bool outOfMemory;
};

static void decode(void *data) {
  Decoding *d = (Decoding *)data;
  int channels = 0;
  d->pixels = stbi_load_from_file(d->file, &d->w, &d->h, &channels, 4);
  // The decoder keeps its failure reason per thread, and gives none for some failures.
  const char *reason = d->pixels ? nullptr : stbi_failure_reason();
  d->outOfMemory = reason && strcmp(reason, "outofmem") == 0;
}

// The decoder cannot be interrupted, and the largest image keeps it busy for more than half a
// second, so it decodes on a thread of its own while this one keeps calling
// betweenUploadSteps. Where no thread can be made, it decodes here.
static void decodeWatched(Decoding *d) {
  if (!runWatched(decode, d, [] { betweenUploadSteps(); })) decode(d);
}

uint8_t *decodeImage(const char *fileName, int *w, int *h) {
  int64_t bytes = 0;
  FileRefusal why = FileRefusal::None;
  FILE *f = openRegularFile(fileName, &bytes, &why);
  if (!f) {
    if (why != FileRefusal::Missing) reportUnusableImage(fileName, fileRefusalText(why));
    return nullptr;
  }
  int channels = 0;
  *w = *h = 0;
  // A file the decoder cannot even size is undecodable, which is no news worth a line.
  bool sized = bytes > imageFileByteLimit || stbi_info_from_file(f, w, h, &channels);
  char text[96];
  const char *refusal = sized ? sizeRefusal(bytes, *w, *h, text, sizeof text) : nullptr;
  uint8_t *pixels = nullptr;
  if (sized && !refusal && fseek(f, 0, SEEK_SET) == 0) {
    Decoding d{f, 0, 0, nullptr, false};
    decodeWatched(&d);
    pixels = d.pixels;
    *w = d.w;
    *h = d.h;
    if (d.outOfMemory) refusal = "out of memory";
  }
  fclose(f);
  if (refusal) reportUnusableImage(fileName, refusal);
  return pixels;
}
