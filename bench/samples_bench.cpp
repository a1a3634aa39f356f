// samples_bench.cpp - the start-up load of the 22 samples into the two banks: the generated
// ones, and samples as large as the loader takes.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio.h"
#include "oggfixture.h"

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

// The 22 slots filled with samples at the loader's limits, in the three ways that cost most:
// 192 kHz mono (decoding and converting down the most samples), 48 kHz 7.1 (decoding eight
// channels and mixing them down), 8 kHz stereo (converting up to the longest result). Noise,
// which decodes slowest. Made once, in a temporary folder removed at exit.
struct LimitFolder {
  std::string path;
  std::vector<std::string> files;
  ~LimitFolder() {
    for (const std::string &file : files) std::remove(file.c_str());
    if (!path.empty()) {
      rmdir((path + "/snd").c_str());
      rmdir(path.c_str());
    }
  }
};

static std::string limitFolder() {
  static LimitFolder made;
  if (!made.path.empty()) return made.path;
  std::string folder = made.path = makeTempDir("audio");
  mkdir((folder + "/snd").c_str(), 0755);
  struct Kind {
    unsigned channels, rate, frames;
  } kinds[] = {{1, 192000, 1990000}, {8, 48000, 248000}, {2, 8000, 159000}};
  for (int n = 0; n < 22; ++n) {
    const Kind &k = kinds[n % 3];
    std::string name = n < 18 ? std::to_string(n + 1) : "d" + std::to_string(n - 17);
    made.files.push_back(folder + "/snd/" + name + ".ogg");
    writeFile(made.files.back(),
              encodeOgg(noise(k.frames * k.channels, 0.5f, n + 1), k.channels, k.rate));
  }
  return folder;
}

static void loadSamplesAtLimits(benchmark::State &state) {
  std::string folder = limitFolder();
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd) || chdir(folder.c_str()) != 0) {
    state.SkipWithError("no folder for the samples");
    return;
  }
  for (auto _ : state) setupAudioOffline();
  for (const Sample &slot : noteBank)
    if (slot.frames() == 0) state.SkipWithError("a sample at the limits did not load");
  if (chdir(cwd) != 0) state.SkipWithError("cannot go back");
}
BENCHMARK(loadSamplesAtLimits)->Name("loadSamplesAtLimits")->Unit(benchmark::kMillisecond);
