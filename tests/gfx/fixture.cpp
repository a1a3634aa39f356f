// fixture.cpp - PNG fixtures in a per-process temporary directory.
#include "fixture.h"

#include <stb_image_write.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "gfx.h"
#include "tempdir.h"

// Keeps the path of one folder, made at the first request and removed at exit, in which writePng
// stores its images.
static std::string dir;

const std::string &fixtureDir() {
  if (dir.empty()) {
    dir = makeTempDir("gfx");
    atexit([] { removeFolder(dir); });
  }
  return dir;
}

std::string writePng(const std::string &name, int w, int h, const std::vector<uint32_t> &pixels) {
  std::string path = fixtureDir() + "/" + name;
  size_t slash = name.rfind('/');
  // Makes one level of subfolder only; the result is ignored because an earlier image may have
  // made it already.
  if (slash != std::string::npos) mkdir((fixtureDir() + "/" + name.substr(0, slash)).c_str(), 0755);
  if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4))
    throw std::runtime_error("cannot write " + path);
  return path;
}
