// texture_bench.cpp - decoding and uploading an image with its whole mip chain, through GL
// entry points that do nothing.
#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx.h"
#include "glrecorder.h"

// A w x h RGBA PNG of smooth colour with a transparent stripe in every 16 columns, written
// once under the temporary folder.
static std::string testImage(int w, int h) {
  const char *base = getenv("TMPDIR");
  std::string path = std::string(base && *base ? base : "/tmp") + "/ruvo-bench-" +
                     std::to_string(w) + "x" + std::to_string(h) + ".png";
  std::vector<uint8_t> pixels((size_t)w * (size_t)h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t *p = &pixels[((size_t)y * (size_t)w + (size_t)x) * 4];
      p[0] = (uint8_t)(x * 255 / w);
      p[1] = (uint8_t)(y * 255 / h);
      p[2] = (uint8_t)((x + y) & 255);
      p[3] = x % 16 < 3 ? 0 : (uint8_t)(128 + (x ^ y) % 128);
    }
  }
  stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
  return path;
}

static void uploadImage(benchmark::State &state, int w, int h) {
  std::string path = testImage(w, h);
  useGlNoop();
  for (auto _ : state) uploadTexture(path.c_str(), 1);
  remove(path.c_str());
}
BENCHMARK_CAPTURE(uploadImage, 960x540, 960, 540)
    ->Name("uploadTexture/960x540")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(uploadImage, 2048x2048, 2048, 2048)
    ->Name("uploadTexture/2048x2048")
    ->Unit(benchmark::kMillisecond);
// The largest image accepted (imagePixelLimit).
BENCHMARK_CAPTURE(uploadImage, 4096x4096, 4096, 4096)
    ->Name("uploadTexture/4096x4096")
    ->Unit(benchmark::kMillisecond);

// Decoding alone, the part of an upload that belongs to the image library.
static void decodeWithLibrary(benchmark::State &state, int w, int h) {
  std::string path = testImage(w, h);
  for (auto _ : state) {
    int width, height, channels;
    stbi_image_free(stbi_load(path.c_str(), &width, &height, &channels, 4));
  }
  remove(path.c_str());
}
BENCHMARK_CAPTURE(decodeWithLibrary, 960x540, 960, 540)
    ->Name("reference/decode960x540")
    ->Unit(benchmark::kMillisecond);
