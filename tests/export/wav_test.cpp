// wav_test.cpp - the sound alone as a WAV file, without a display: its header, and its samples
// against the program's own engine mixing the same world in this process; and where the
// export puts a file: through a symbolic link, under the longest name the file system takes,
// and never where the system will not let it (found before the work).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "app.h"
#include "audio.h"
#include "exportrun.h"
#include "runner.h"
#include "sim.h"
#include "worldstart.h"

namespace {

const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY"};

uint32_t word(const std::string &bytes, size_t at, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | (uint8_t)bytes[at + (size_t)i];
  return v;
}

struct WavFile {
  uint32_t format = 0, channels = 0, rate = 0, bits = 0;
  std::string data;  // the samples' bytes
};

// The chunks of a RIFF WAVE file, as a reader walks them.
WavFile readWav(const std::string &bytes) {
  WavFile wav;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) return wav;
  EXPECT_EQ(word(bytes, 4, 4), bytes.size() - 8) << "the RIFF size";
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string id = bytes.substr(at, 4);
    size_t size = word(bytes, at + 4, 4);
    if (id == "fmt ") {
      wav.format = word(bytes, at + 8, 2);
      wav.channels = word(bytes, at + 10, 2);
      wav.rate = word(bytes, at + 12, 4);
      wav.bits = word(bytes, at + 22, 2);
    } else if (id == "data") {
      wav.data = bytes.substr(at + 8, size);
    }
    at += 8 + size + (size & 1);
  }
  return wav;
}

// The mix of the first `frames` frames, as the export mixes it: a tick, then its 10 ms.
std::vector<float> engineMix(size_t frames) {
  EXPECT_EQ(chdir(buildDir.c_str()), 0) << "the samples are in snd/ there";
  setupAudioOffline();
  connectWorldSound();
  startWorld();
  std::vector<float> mix(frames * 2 + 441 * 2);
  for (size_t at = 0; at < frames; at += 441) {
    stepWorld();
    audioEngine.mix(&mix[at * 2], 441);
  }
  mix.resize(frames * 2);
  return mix;
}

TEST(ExportWav, TheEnginesMixAsFloatAndAs16BitWithoutADisplay) {
  const double seconds = 12.5;  // the first letters' hits, and a length that ends mid-tick
  const size_t frames = (size_t)(seconds * 44100);
  WavFile wav[2];
  for (int floats = 0; floats < 2; ++floats) {
    const std::string file = scratchDir() + (floats ? "/float.wav" : "/pcm.wav");
    std::vector<std::string> args = {"--seconds", "12.5", file};
    if (floats) args.insert(args.begin(), "--float");
    Outcome run = runExport(args, noDisplay);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    wav[floats] = readWav(readFile(file));
    EXPECT_EQ(wav[floats].format, floats ? 3u : 1u) << "IEEE float or PCM";
    EXPECT_EQ(wav[floats].channels, 2u);
    EXPECT_EQ(wav[floats].rate, 44100u);
    EXPECT_EQ(wav[floats].bits, floats ? 32u : 16u);
    ASSERT_EQ(wav[floats].data.size(), frames * 2 * (floats ? 4 : 2));
  }
  std::vector<float> mix = engineMix(frames), samples(frames * 2);
  memcpy(samples.data(), wav[1].data.data(), wav[1].data.size());
  float loudest = 0;
  size_t differ = 0, off16 = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    loudest = std::max(loudest, std::abs(mix[i]));
    differ += memcmp(&mix[i], &samples[i], 4) != 0;
    float pcm = std::nearbyint(std::max(-1.0f, std::min(32767 / 32768.0f, mix[i])) * 32768.0f);
    off16 += (int16_t)word(wav[0].data, i * 2, 2) != (int)pcm;
  }
  EXPECT_GT(loudest, 0.05f) << "the hits after 10 s are missing";
  EXPECT_EQ(differ, 0u) << "float samples unlike the engine's mix";
  EXPECT_EQ(off16, 0u) << "16-bit samples unlike the mix at full scale 32768";
}

// A working folder that happens to hold snd/ and img/ of its own (here with one stray file
// each) is not taken for the program's: the sound comes from the program's own samples.
TEST(ExportWav, StrayAssetFoldersAreNotTakenForTheProgramsOwn) {
  const std::string dir = scratchDir() + "/stray";
  for (const char *sub : {"", "/snd", "/img"}) ASSERT_EQ(mkdir((dir + sub).c_str(), 0755), 0);
  std::ofstream(dir + "/snd/1.ogg") << "not a sample";
  std::ofstream(dir + "/img/l0.png") << "not an image";
  Outcome run = runExport({"--seconds", "12", "out.wav"}, noDisplay, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  WavFile wav = readWav(readFile(dir + "/out.wav"));
  ASSERT_EQ(wav.data.size(), (size_t)12 * 44100 * 4);
  int loudest = 0;
  for (size_t i = 0; i < wav.data.size(); i += 2)
    loudest = std::max(loudest, std::abs((int)(int16_t)word(wav.data, i, 2)));
  EXPECT_GT(loudest, 1600) << "the hits after 10 s are missing";
}

bool isWav(const std::string &path) { return readFile(path).compare(0, 4, "RIFF") == 0; }

TEST(ExportWav, WritesThroughSymbolicLinksToTheirTargets) {
  const std::string dir = scratchDir() + "/links";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/real").c_str(), 0755), 0);
  std::ofstream(dir + "/real/old.wav") << "an older file";
  const struct {
    const char *link, *to;
  } links[] = {{"old.wav", "real/old.wav"}, {"new.wav", "real/new.wav"}};
  for (const auto &l : links) {
    SCOPED_TRACE(l.link);
    ASSERT_EQ(symlink(l.to, (dir + "/" + l.link).c_str()), 0);
    Outcome run = runExport({"--seconds", "1", dir + "/" + l.link}, noDisplay);
    ASSERT_EQ(run.status, 0) << run.err;
    char to[64] = {};
    EXPECT_EQ(readlink((dir + "/" + l.link).c_str(), to, sizeof to - 1), (ssize_t)strlen(l.to));
    EXPECT_STREQ(to, l.to) << "the link itself stays";
    EXPECT_TRUE(isWav(dir + "/" + l.to));
  }
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"new.wav", "old.wav", "real"}));
  EXPECT_EQ(entries(dir + "/real"), (std::vector<std::string>{"new.wav", "old.wav"}));
}

TEST(ExportWav, TakesTheLongestNameTheFileSystemTakesAndReplacesIt) {
  const std::string dir = scratchDir() + "/long";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  const std::string name = std::string(251, 'n') + ".wav";  // 255 bytes
  for (const char *seconds : {"1", "2"}) {
    SCOPED_TRACE(seconds);
    Outcome run = runExport({"--seconds", seconds, dir + "/" + name}, noDisplay);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(entries(dir), std::vector<std::string>{name});
    EXPECT_EQ(readWav(readFile(dir + "/" + name)).data.size(), (size_t)atoi(seconds) * 44100 * 4);
  }
}

struct Denial {
  const char *name;
  mode_t folderMode;
  const char *existing;  // what a file there already holds, or nullptr for none
  mode_t fileMode;
  bool withoutProc;  // run where /proc is not mounted, else as a user who is not root
  const char *says;  // the whole message, "@" standing for the folder
};

class Denied : public testing::TestWithParam<Denial> {};

// What the system will not let this user do with the output, found before the work: status 1
// and one line with the cause, and the folder and any file in it left as they were. As a user
// who is not root (root may write anything) or where /proc is not mounted.
TEST_P(Denied, StatusOneTheCauseNamedNothingTouched) {
  const Denial &c = GetParam();
  const std::string dir = scratchDir() + "/" + c.name, file = dir + "/mine.wav";
  ASSERT_EQ(chmod(scratchDir().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  if (c.existing) {
    std::ofstream(file) << c.existing;
    ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
  }
  ASSERT_EQ(chmod(dir.c_str(), c.folderMode), 0);
  std::vector<std::string> args = {"--seconds", "1", file};
  std::string program = buildDir + "/ruvo-export";
  if (c.withoutProc) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' own runtime cannot run without /proc";
#endif
    args.insert(args.begin(), {"-m", "--propagation", "private", "sh", "-c",
                               "umount -l /proc && exec \"$0\" \"$@\"", program});
    program = "/usr/bin/unshare";
  } else if (geteuid() == 0) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
    program = "/usr/bin/setpriv";
  }
  Program p = launchPath(program, buildDir, args, noDisplay);
  EXPECT_EQ(waitExit(p, 60), 1);
  std::string says = c.says;
  says.replace(says.find('@'), 1, dir);
  EXPECT_EQ(readFile(p.err), "ruvo-export: " + says + "\n");
  unlink(p.out.c_str());
  unlink(p.err.c_str());
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(entries(dir),
            c.existing ? std::vector<std::string>{"mine.wav"} : std::vector<std::string>{});
  if (!c.existing) return;
  EXPECT_EQ(readFile(file), c.existing);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, c.fileMode);
}

INSTANTIATE_TEST_SUITE_P(
    ExportWav, Denied,
    testing::Values(
        Denial{"FileReadOnly", 0777, "keep me", 0444, false,
               "cannot write \"@/mine.wav\": Permission denied"},
        Denial{"FolderReadOnly", 0555, nullptr, 0, false,
               "cannot write in the folder \"@\": Permission denied"},
        Denial{"StickyFolderAnothersFile", 01777, "keep me", 0666, false,
               "cannot replace \"@/mine.wav\": it belongs to another user, and its folder is "
               "sticky (only a file's owner may replace it there)"},
        Denial{"NoProc", 0755, nullptr, 0, true,
               "cannot write \"@/mine.wav\": /proc is not mounted, and the finished file is "
               "put in place through it"}),
    [](const testing::TestParamInfo<Denial> &info) { return std::string(info.param.name); });

}  // namespace
