// tempdir.cpp - making and removing the tests' temporary folders.
#include "tempdir.h"

#include <ftw.h>
#include <unistd.h>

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

static std::string filesDir;
static pid_t filesOwner;

// Only the process that made the folder removes it: a forked child (a death test) that
// exits leaves it to its parent.
static void removeFiles() {
  if (getpid() == filesOwner) removeFolder(filesDir);
}

std::string tempFile(const std::string &name, const std::string &bytes) {
  if (filesDir.empty()) {
    filesDir = makeTempDir("files");
    filesOwner = getpid();
    atexit(removeFiles);
  }
  std::string path = filesDir + "/" + name;
  FILE *f = fopen(path.c_str(), "wb");
  bool written = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && fclose(f) != 0) written = false;
  if (!written) throw std::runtime_error("cannot write " + path);
  return path;
}
