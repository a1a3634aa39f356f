// softgl_bench.cpp - one frame of the piece at a busy moment, 45 s in (the built-in
// greeting's discs on the ramps and in the air), drawn by the CPU back end and by Mesa's
// software GL in the same run: drawFrame and the frame in memory, as the export takes it.
// Both count the CPU time of every thread of the process (Mesa's rasteriser has its own).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backends.h"
#include "gfx.h"
#include "softgl.h"
#include "worldstart.h"

constexpr int32_t busyMs = 45000;

// The window, both back ends' images and the world at busyMs, once: "" or why not.
static const std::string &prepared() {
  static const std::string why = [] {
    if (access("img/l0.png", R_OK) != 0)
      return std::string("no img/ here (run in the build folder)");
    std::string failed = openRealGl();
    if (!failed.empty()) return failed;
    loadImagesIntoBoth();
    startWorld();
    while (simTimeMs < busyMs) stepWorld();
    return std::string();
  }();
  return why;
}

static void softFrameBusy(benchmark::State &state) {
  if (!prepared().empty()) return state.SkipWithError(prepared().c_str());
  useCpu();
  for (auto _ : state) {
    drawFrame(busyMs);
    benchmark::DoNotOptimize(softFrame()[0]);
  }
}
BENCHMARK(softFrameBusy)->Name("frame/cpu")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

static void mesaFrameBusy(benchmark::State &state) {
  if (!prepared().empty()) return state.SkipWithError(prepared().c_str());
  useMesa();
  std::vector<uint8_t> rgb(960 * 540 * 3);
  for (auto _ : state) {
    drawFrame(busyMs);
    readRealFrame(rgb.data());
  }
}
BENCHMARK(mesaFrameBusy)
    ->Name("frame/mesa")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
