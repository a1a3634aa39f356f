// drawing_cpu.cpp - ruvo-export's own drawing: the picture's GL calls rasterised on the CPU
// into memory, one thread per worker, with no GL library, driver or display. A GL drawing is
// ruvo-export-gl's, the same program built with the GL path, which lies beside this one.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "export.h"
#include "gfx.h"
#include "softgl.h"

// ruvo-export-gl in this program's own folder (the build folder, or lib/ruvo installed).
static std::string glProgram() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) fail(1, "cannot tell where ruvo-export is, to find ruvo-export-gl beside it");
  std::string path(exe, (size_t)n);
  return path.erase(path.rfind('/') + 1) + "ruvo-export-gl";
}

void handOverDrawing(const ExportRequest &request, char **argv) {
  if (request.drawing != GlDrawing) return;
  const std::string program = glProgram();
  execv(program.c_str(), argv);
  fail(1, "--draw gl needs \"%s\", which cannot be run: %s", program.c_str(), strerror(errno));
}

int prepareDrawing(int jobs) { return jobs; }

void openDrawing(const ExportRequest &) {
  useSoftGl();
  setupView(frameWidth, frameHeight);
}

const uint8_t *drawnFrame() { return softFrame(); }
