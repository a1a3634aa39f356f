// batchplace.cpp - the batch's own files (records, parts, results.csv, links.csv) and, for a
// folder without unnamed files, each row's file copied in from scratch: all through the
// shared whole-or-absent output, so that a crash or a power cut leaves the old file or the
// new one under the name, never a part.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "batch.h"
#include "outputfile.h"

// Writes through `fill` (which gives 0 or an errno) into a new output for path.
template <typename Fill>
static bool placeWhole(const std::string &path, Fill fill) {
  OutputFile out;
  int error = beginOutput(out, path);
  if (!error) error = fill(out);
  if (!error) error = finishOutput(out);
  if (!error) return true;
  abandonOutput(out);
  errno = error > 0 ? error : EINVAL;
  return false;
}

bool replaceFile(const std::string &path, const std::string &bytes) {
  return placeWhole(path,
                    [&](OutputFile &out) { return writeOutput(out, bytes.data(), bytes.size()); });
}

bool copyInPlace(const std::string &path, const std::string &from) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const bool ok = placeWhole(path, [&](OutputFile &out) {
    static char chunk[1 << 16];
    for (ssize_t n;;) {
      n = read(in, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;
      if (int error = writeOutput(out, chunk, (size_t)n)) return error;
    }
  });
  const int err = errno;
  close(in);
  errno = err;
  return ok;
}
