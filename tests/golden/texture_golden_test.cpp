// texture_golden_test.cpp - the uploaded image and its whole mip chain, pinned bit for bit.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx.h"
#include "glrecorder.h"
#include "hash.h"

namespace {

// An image of noisy colour with transparent runs, as PNG in a temporary file.
std::string writeImage(int w, int h, unsigned seed) {
  std::vector<unsigned char> pixels((size_t)w * (size_t)h * 4);
  for (unsigned char &byte : pixels) {
    seed = seed * 1664525u + 1013904223u;
    byte = (unsigned char)(seed >> 24);
  }
  for (size_t i = 0; i < pixels.size() / 4; ++i)
    if (i % 7 < 2) pixels[i * 4 + 3] = 0;  // transparent, colour kept: the upload clears it
  std::string path = "/tmp/ruvo-golden-" + std::to_string(getpid()) + "-" + std::to_string(w) +
                     "x" + std::to_string(h) + ".png";
  EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4));
  return path;
}

struct ImageCase {
  int width, height;
  const char *hash;
};

void PrintTo(const ImageCase &c, std::ostream *out) { *out << c.width << "x" << c.height; }

class MipChain : public testing::TestWithParam<ImageCase> {};

TEST_P(MipChain, IsUnchanged) {
  const ImageCase &c = GetParam();
  std::string path = writeImage(c.width, c.height, (unsigned)(c.width * 31 + c.height));
  useGlRecorder();
  uploadTexture(path.c_str(), 1);
  remove(path.c_str());
  EXPECT_EQ(hex(hashGlCalls(hashStart)), c.hash);
}

// The layers' size, sizes that leave remainders at every level, and the smallest ones.
INSTANTIATE_TEST_SUITE_P(
    Images, MipChain,
    testing::Values(ImageCase{960, 540, "5d3df108e8706ec9"}, ImageCase{333, 77, "ddea838176d7f430"},
                    ImageCase{256, 256, "df4fb667c3bb5d5a"}, ImageCase{8, 2, "5403d9dffd9bc706"},
                    ImageCase{1, 1, "26cb02e495665083"}),
    [](const testing::TestParamInfo<ImageCase> &info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

}  // namespace
