// samples_bench.cpp - the start-up load of the 22 generated samples into the two banks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "audio.h"

// The folder that holds snd/: RUVO_ASSETS when set, else the folder of this program (the
// build folder, where the asset generator writes them).
static std::string assetFolder() {
  const char *set = getenv("RUVO_ASSETS");
  if (set && *set) return set;
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  std::string path(self, (size_t)n);
  return path.substr(0, path.rfind('/'));
}

// Each iteration is the whole set-up without a device: engine, reverb and all 22 loads.
static void loadSamples(benchmark::State &state) {
  std::string folder = assetFolder();
  if (access((folder + "/snd/1.ogg").c_str(), R_OK) != 0 || chdir(folder.c_str()) != 0) {
    state.SkipWithError(
        ("no generated samples in " + folder + "/snd (build the assets, or set RUVO_ASSETS)")
            .c_str());
    return;
  }
  for (auto _ : state) setupAudioOffline();
  if (hitBank[3].frames() == 0) state.SkipWithError("a sample did not load");
}
BENCHMARK(loadSamples)->Name("loadSamples")->Unit(benchmark::kMillisecond);
