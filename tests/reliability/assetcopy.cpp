// assetcopy.cpp - damaged copies of the asset folders.
#include "assetcopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Makes the asset folders that fault tests run on. copyAssets builds an intact tree from the two
// file lists, then writeDamaged replaces single files, always deriving the damage from the
// original rather than from the copy. Both go through readBytes and writeBytes, which throw on
// failure.
static std::vector<std::string> listSamples() {
  std::vector<std::string> files;
  for (int n = 1; n <= 18; ++n) files.push_back("snd/" + std::to_string(n) + ".ogg");
  for (int n = 1; n <= 4; ++n) files.push_back("snd/d" + std::to_string(n) + ".ogg");
  return files;
}

// Filled during static initialisation, so initialisers of globals in other files can't rely on it.
const std::vector<std::string> sampleFiles = listSamples();
const std::vector<std::string> imageFiles = {"img/l0.png", "img/l1.png", "img/l2.png",
                                             "img/fona.png"};

const char *faultName(AssetFault fault) {
  static const char *names[] = {"missing", "empty", "truncated halfway", "random bytes"};
  // Indexed by the enum's value, so the names must keep AssetFault's order.
  return names[fault];
}

std::string readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeDamaged(const std::string &original, const std::string &target, AssetFault fault,
                  uint32_t seed) {
  std::string bytes = readBytes(original);
  // Comes after the read, so original and target may be the same path.
  std::remove(target.c_str());
  switch (fault) {
    case Missing:
      return;
    case Empty:
      bytes.clear();
      break;
    case TruncatedHalfway:
      // Rounds down: 5 bytes leave 2, and 1 byte leaves none.
      bytes.resize(bytes.size() / 2);
      break;
    case RandomBytes:
      // xorshift32: the same bytes for the same seed on every machine.
      uint32_t s = seed * 2654435761u + 1;
      // Seed 0 starts from state 1; state 0 would yield only zero bytes.
      for (char &c : bytes) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        c = (char)(s >> 24);
      }
      break;
  }
  writeBytes(target, bytes);
}

// The caller removes the folder.
std::string copyAssets(const std::string &from) {
  std::string dir = makeTempDir("rel");
  mkdir((dir + "/snd").c_str(), 0755);
  mkdir((dir + "/img").c_str(), 0755);
  for (const auto *files : {&sampleFiles, &imageFiles})
    for (const std::string &file : *files)
      writeBytes(dir + "/" + file, readBytes(from + "/" + file));
  return dir;
}
