// fixture.cpp - PNG fixtures in a per-process temporary directory, and global resets.
#include "fixture.h"

#include <ftw.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "gfx.h"

static std::string dir;

static int removeEntry(const char *path, const struct stat *, int, struct FTW *) {
  return remove(path);
}
static void removeFixtureDir() { nftw(dir.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS); }

const std::string &fixtureDir() {
  if (dir.empty()) {
    char pattern[] = "/tmp/ruvo-gfx-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    atexit(removeFixtureDir);
  }
  return dir;
}

std::string writePng(const std::string &name, int w, int h, const std::vector<uint32_t> &pixels) {
  std::string path = fixtureDir() + "/" + name;
  size_t slash = name.rfind('/');
  if (slash != std::string::npos) mkdir((fixtureDir() + "/" + name.substr(0, slash)).c_str(), 0755);
  if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4))
    throw std::runtime_error("cannot write " + path);
  return path;
}

void resetTextureCache() {
  for (int32_t i = 0; i < textureCount; ++i) free(textureCache[i].fileName);
  free(textureCache);
  textureCache = nullptr;
  textureCount = 0;
}

void resetWorld() {
  memset(bodies, 0, sizeof bodies);
  memset(sparks, 0, sizeof sparks);
}
