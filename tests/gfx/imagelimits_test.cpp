// imagelimits_test.cpp - images that cannot be used: files that are not files, sizes beyond the
// limits (declared by a small file, or a sparse one), and memory that runs out part-way. Each is
// left without an image and without any GL call, with one line on standard error naming the
// file and the reason; images at the limits load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>

#include "fixture.h"
#include "gfx.h"
#include "glrecorder.h"
#include "imagefile.h"
#include "memlimit.h"

namespace {

void putBigEndian(std::string &bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += (char)(value >> shift);
}

// The first bytes of an 8-bit RGBA PNG of w x h pixels: signature and header, nothing more
// (a decoder can size the image from them).
std::string pngHeader(uint32_t w, uint32_t h) {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  putBigEndian(bytes, 13);
  bytes += "IHDR";
  putBigEndian(bytes, w);
  putBigEndian(bytes, h);
  bytes += std::string("\x08\x06\x00\x00\x00", 5);
  putBigEndian(bytes, 0);  // the check sum, which the decoder does not read
  return bytes;
}

std::string writeBytesAt(const std::string &name, const std::string &bytes) {
  std::string path = fixtureDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Uploads `path` with the GL calls recorded; returns what it wrote to standard error.
std::string uploadCapturingErrors(const std::string &path) {
  useGlRecorder();
  testing::internal::CaptureStderr();
  uploadTexture(path.c_str(), 1);
  return testing::internal::GetCapturedStderr();
}

struct Refusal {
  const char *name;
  std::string path;
  std::string reason;
};

// Directory, pipe without a writer (an open that waited would hang here), device, socket;
// sides and pixel counts beyond the limits; a file beyond the size limit (sparse, with a
// header of a small image).
TEST(ImageLimits, WhatCannotBeUsedMakesNoGlCallAndOneLine) {
  std::string dir = fixtureDir() + "/a-directory.png";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  std::string fifo = fixtureDir() + "/a-pipe.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::string device = fixtureDir() + "/zero.png";
  ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
  std::string socketPath = fixtureDir() + "/a-socket.png";
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
  ASSERT_EQ(bind(sock, (sockaddr *)&address, sizeof address), 0);
  std::string sparse = writeBytesAt("sparse.png", pngHeader(2, 2));
  ASSERT_EQ(truncate(sparse.c_str(), imageFileByteLimit + 1), 0);

  const Refusal refusals[] = {
      {"directory", dir, "a directory, not a regular file"},
      {"pipe", fifo, "a pipe, not a regular file"},
      {"device", device, "a device, not a regular file"},
      {"socket", socketPath, "a socket, not a regular file"},
      {"too wide", writeBytesAt("wide.png", pngHeader(16385, 1)),
       "16385 x 1 pixels, wider or higher than 16384"},
      {"too high", writeBytesAt("high.png", pngHeader(2, 16385)),
       "2 x 16385 pixels, wider or higher than 16384"},
      {"too many pixels", writeBytesAt("many.png", pngHeader(4097, 4096)),
       "4097 x 4096 pixels, more than 16777216"},
      {"the largest square a decoder sizes", writeBytesAt("square.png", pngHeader(16384, 16384)),
       "16384 x 16384 pixels, more than 16777216"},
      {"too many bytes", sparse, "134217729 bytes, more than 134217728"},
  };
  for (const Refusal &r : refusals) {
    std::string err = uploadCapturingErrors(r.path);
    EXPECT_TRUE(glCalls.empty()) << r.name;
    EXPECT_EQ(err, r.path + ": " + r.reason + "\n") << r.name;
  }
  close(sock);
}

// A missing file and one the decoder cannot read stay as quiet as ever.
TEST(ImageLimits, MissingAndUndecodableFilesStayQuiet) {
  for (std::string path : {fixtureDir() + "/missing.png", writeBytesAt("junk.png", "not a png")}) {
    EXPECT_EQ(uploadCapturingErrors(path), "") << path;
    EXPECT_TRUE(glCalls.empty()) << path;
  }
}

// A grey PNG of w x h pixels, all one value (small to write, large to decode).
std::string writeGreyPng(const std::string &name, int w, int h) {
  std::string path = fixtureDir() + "/" + name;
  std::vector<uint8_t> grey((size_t)w * h, 200);
  EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 1, grey.data(), w));
  return path;
}

TEST(ImageLimits, ImagesAtTheLimitsLoad) {
  struct Case {
    int w, h;
    size_t levels;  // 1 + floor(log2(max(w, h)))
  } cases[] = {{16384, 1, 15}, {1, 16384, 15}, {4096, 4096, 13}};
  for (const Case &c : cases) {
    std::string path = writeGreyPng("limit.png", c.w, c.h);
    EXPECT_EQ(uploadCapturingErrors(path), "");
    std::vector<GlCall> levels = glCallsNamed("glTexImage2D");
    ASSERT_EQ(levels.size(), c.levels) << c.w << " x " << c.h;
    for (const GlCall &level : levels)
      for (uint32_t texel : level.pixels) ASSERT_EQ(texel, rgba(200, 200, 200, 255));
  }
}

// Memory running out, first while the decoder converts the pixels (it needs 64 MiB for them),
// then for the mip chain's work area (89 MiB beside the 64 MiB of pixels): the upload ends
// like one of an undecodable file, with a line, instead of aborting. Each runs in a child
// with its address space limited to what it uses plus `headroom`.
TEST(ImageLimits, MemoryRunningOutLeavesTheImageOut) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's allocator reports a failed allocation instead of failing it";
#endif
  std::string path = writeGreyPng("grey4096.png", 4096, 4096);
  for (size_t headroom : {40u << 20, 110u << 20}) {
    std::string errFile = fixtureDir() + "/child-stderr";
    int code = exitCodeWithMemoryLimit(headroom, [&] {
      int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      useGlRecorder();
      uploadTexture(path.c_str(), 1);
      return glCalls.empty() ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << "headroom " << (headroom >> 20) << " MiB: GL calls made (3) or a signal";
    std::ifstream err(errFile);
    std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, path + ": out of memory\n") << "headroom " << (headroom >> 20) << " MiB";
  }
}

}  // namespace
