// tempdir.cpp - making and removing the tests' temporary folders.
#include "tempdir.h"

#include <ftw.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

std::string makeTempDir(const std::string &name) {
  const char *base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/ruvo-" + name + "-XXXXXX";
  if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

static int removeEntry(const char *path, const struct stat *, int, struct FTW *) {
  return remove(path);
}

void removeFolder(const std::string &dir) {
  nftw(dir.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
}
