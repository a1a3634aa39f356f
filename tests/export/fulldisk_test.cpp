// fulldisk_test.cpp - every kind of output onto a disk that fills up while it is written: a
// small tmpfs, mounted in a mount namespace of the case's own (so nothing outlives it), that
// already holds a file of the output's name. Each ends with status 1 and one line naming the
// cause, and leaves the older file as it was and nothing beside it. Each size is one the
// output outgrows at a different step: the stretches, the sound, the join, the sheet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "exportrun.h"
#include "runner.h"

struct FullDisk {
  const char *name;
  const char *size;                  // of the tmpfs
  const char *file;                  // the output's name in it
  std::vector<std::string> command;  // "@" stands for the output's path
  bool unnamed = true;               // false: on a file system without unnamed files (notmpfile.c)
};

class FillsUp : public testing::TestWithParam<FullDisk> {};

static bool canMount() {
  return capture(
             "unshare -m sh -c 'mount -t tmpfs -o size=8k tmpfs /mnt && echo yes' "
             "2>/dev/null") == "yes\n";
}

// Runs the command in a namespace with the tmpfs at `dir`, and prints on standard output
// what the folder holds and the older file's bytes, once it has ended.
TEST_P(FillsUp, StatusOneTheCauseAndTheOlderFileIntact) {
  if (!canMount()) GTEST_SKIP() << "no mount namespace to mount a tmpfs in (needs root)";
  const FullDisk &c = GetParam();
  const std::string dir = scratchDir() + "/" + c.name, target = dir + "/" + c.file;
  std::string run = "mkdir -p '" + dir + "' && mount -t tmpfs -o size=" + c.size + " tmpfs '" +
                    dir + "' && printf old > '" + target + "' || exit 99; ";
  for (const std::string &word : c.command) run += "'" + (word == "@" ? target : word) + "' ";
  run += "2>&1 >/dev/null; status=$?; ls -A '" + dir + "'; cat '" + target + "'; exit $status";
  Program p = launchPath("/usr/bin/unshare", buildDir, {"-m", "sh", "-c", run},
                         c.unnamed ? std::vector<std::string>{} : withoutUnnamedFiles());
  EXPECT_EQ(waitExit(p, 240), 1);
  const std::string said = readFile(p.out);
  // The program's line, then the listing and the older file.
  const std::string cause = "\"" + target + "\": No space left on device\n";
  const size_t end = said.find('\n') + 1;
  ASSERT_GE(end, cause.size()) << said;
  EXPECT_EQ(said.compare(end - cause.size(), cause.size(), cause), 0) << said;
  EXPECT_EQ(said.compare(0, 4, "ruvo"), 0) << said;
  EXPECT_EQ(said.substr(end), std::string(c.file) + "\nold") << said;
  rmdir(dir.c_str());  // the mount point, empty outside the namespace
}

// Five seconds of video, two workers; the glyph sheet of the built-in greeting (13 KB).
static const std::vector<std::string> video = {"./ruvo-export", "--seconds", "5",
                                               "--jobs",        "2",         "@"},
                                      sheet = {"./ruvo", "--glyphs", "@"};

INSTANTIATE_TEST_SUITE_P(
    Export, FillsUp,
    testing::Values(
        FullDisk{"Mp4InTheStretches", "100k", "a.mp4", video},
        FullDisk{"Mp4InTheJoin", "450k", "a.mp4", video},
        FullDisk{"WebMInTheStretches", "100k", "a.webm", video},
        FullDisk{"WebMInTheJoin", "560k", "a.webm", video},
        FullDisk{"MkvInTheStretches", "2m", "a.mkv", video},
        FullDisk{"Wav", "300k", "a.wav", {"./ruvo-export", "--seconds", "5", "@"}},
        FullDisk{"FloatWav", "1m", "a.wav", {"./ruvo-export", "--seconds", "5", "--float", "@"}},
        FullDisk{"GlyphSheet", "8k", "sheet.png", sheet},
        FullDisk{"Mp4WithoutUnnamedFiles", "300k", "a.mp4", video, false},
        FullDisk{"GlyphSheetWithoutUnnamedFiles", "8k", "sheet.png", sheet, false}),
    [](const testing::TestParamInfo<FullDisk> &info) { return std::string(info.param.name); });
