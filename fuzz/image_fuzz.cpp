// image_fuzz.cpp - any bytes as an image file through uploadTexture: decoded by stb_image, the
// mip chain built from its summed-area tables and every level handed to the recording GL table,
// whose copy of each level reads the whole buffer it is given. A decoded image must come with a
// complete chain down to 1 x 1 and its four parameters; an undecodable one with no call at all.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gfx.h"
#include "glrecorder.h"

static void check(bool ok) {
  if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = "/dev/shm/ruvo-fuzz-image-" + std::to_string(getpid());
  FILE *file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  fwrite(data, 1, size, file);
  fclose(file);

  useGlRecorder();
  uploadTexture(path.c_str(), 1);
  if (glCalls.empty()) return 0;

  // Level 0 at the decoded size, then one level per halving (never below 1) down to 1 x 1.
  const GlCall &top = glCalls[0];
  check(top.name == "glTexImage2D" && top.args[1] == 0);
  long lw = (long)top.args[3], lh = (long)top.args[4];
  check(lw > 0 && lh > 0);
  size_t call = 1;
  for (int level = 1; lw > 1 || lh > 1; ++level, ++call) {
    lw = std::max(lw / 2, 1L);
    lh = std::max(lh / 2, 1L);
    check(call < glCalls.size());
    const GlCall &c = glCalls[call];
    check(c.name == "glTexImage2D" && c.args[1] == level && c.args[3] == lw && c.args[4] == lh);
  }
  check(glCalls.size() == call + 4);
  for (size_t i = call; i < call + 2; ++i) check(glCalls[i].name == "glTexParameteri");
  for (size_t i = call + 2; i < call + 4; ++i) check(glCalls[i].name == "glTexParameterf");
  glCalls.clear();
  return 0;
}
