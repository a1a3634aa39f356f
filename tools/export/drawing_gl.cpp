// drawing_gl.cpp - ruvo-export-gl, the export drawing through the system's GL: each worker
// draws on a hidden window of its own (offscreen.cpp) and reads every frame back.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "export.h"

void handOverDrawing(const ExportRequest &request, char **) {
  if (request.drawing != GlDrawing)
    fail(2, "ruvo-export-gl draws through GL only: run ruvo-export, or give --draw gl");
}

int prepareDrawing(int jobs) { return chooseDrawing(jobs); }

void openDrawing(const ExportRequest &request) {
  // The software rasteriser's threads, shared out between the workers (its picture does not
  // depend on their number).
  std::string threads = std::to_string(std::max(1, processorCount() / request.jobs));
  setenv("LP_NUM_THREADS", threads.c_str(), 0);
  openOffscreen();
}

const uint8_t *drawnFrame() {
  static std::vector<uint8_t> picture((size_t)frameWidth * frameHeight * 3);
  readFrame(picture.data());
  return picture.data();
}
