// banks_test.cpp - the program's set-up: every file in its bank slot, a missing one silent.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "audio.h"
#include "clipper.h"
#include "oggfixture.h"

// File numbers of the note slots, lowest slot first.
static const int noteFileOfSlot[noteBankSize] = {18, 16, 14, 12, 10, 8,  6,  4,  2,
                                                 1,  3,  5,  7,  9,  11, 13, 15, 17};

// Each fixture has a length of its own, which tells which file landed in a slot.
static unsigned noteFrames(int file) { return 2000 + 10 * file; }
static unsigned hitFrames(int file) { return 1000 + 10 * file; }

struct Banks : testing::Test {
  std::string dir, oldDir;
  std::vector<std::string> files;
  std::string complaints;  // what the set-up wrote to standard error

  void SetUp() override {
    dir = makeTempDir("audio");
    ASSERT_EQ(mkdir((dir + "/snd").c_str(), 0755), 0);
    for (int n = 1; n <= 18; ++n) {
      if (n != 5) write("snd/" + std::to_string(n) + ".ogg", noteFrames(n), 200.0 + 20 * n);
    }
    for (int n = 1; n <= 4; ++n) write("snd/d" + std::to_string(n) + ".ogg", hitFrames(n), 900);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    testing::internal::CaptureStderr();
    setupAudioOffline();
    complaints = testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(oldDir.c_str()), 0);
  }
  void TearDown() override {
    for (const std::string &file : files) std::remove((dir + "/" + file).c_str());
    rmdir((dir + "/snd").c_str());
    rmdir(dir.c_str());
  }
  void write(const std::string &name, unsigned frames, double hz) {
    writeFile(dir + "/" + name, encodeOgg(tone(frames, hz, 44100, 0.5f), 1, 44100));
    files.push_back(name);
  }
  // Mixes well past the end of the sound and its reverb; the energy of the left channel.
  double soundOf(void (*start)(Sample &), Sample &sample) {
    start(sample);
    double sum = energy(channel(mixFrames(audioEngine, 2048 * 40), 0), 0, 2048 * 40);
    EXPECT_EQ(audioEngine.activeVoices(), 0u);
    return sum;
  }
};

TEST_F(Banks, EveryFileLandsInItsSlotAndAMissingOneIsSilent) {
  EXPECT_EQ(complaints, "snd/5.ogg: no such file\n");
  auto playNow = [](Sample &w) { play(w, 1, 0); };
  // The missing file first, while nothing else has left a tail in the reverb.
  EXPECT_EQ(noteBank[11].frames(), 0u);
  EXPECT_EQ(soundOf(playNow, noteBank[11]), 0);
  for (int slot = 0; slot < noteBankSize; ++slot) {
    if (slot == 11) continue;
    SCOPED_TRACE("note slot " + std::to_string(slot));
    EXPECT_EQ(noteBank[slot].frames(), noteFrames(noteFileOfSlot[slot]));
    EXPECT_GT(soundOf(playNow, noteBank[slot]), 1.0);
  }
  for (int slot = 0; slot < hitBankSize; ++slot) {
    SCOPED_TRACE("hit slot " + std::to_string(slot));
    EXPECT_EQ(hitBank[slot].frames(), slot < 4 ? hitFrames(slot + 1) : 0u);
  }
  auto playAtOnce = [](Sample &w) { playClocked(0.25, w, 1, 0); };
  EXPECT_GT(soundOf(playAtOnce, hitBank[0]), 1.0);
}

// The reverb at wet 0.25 passes the dry signal at 1.5 times, and the output is rounded off;
// until the reverb's first echo, that is all there is.
TEST_F(Banks, TheSetUpsReverbAndRoundOffShapeTheDrySignal) {
  Sample &note = noteBank[9];
  play(note, 1, 0);
  std::vector<float> out = channel(mixFrames(audioEngine, 1000), 0);
  const float gain = (float)std::cos(M_PI / 4);
  for (unsigned i = 0; i < 1000; ++i) {
    float x = note.channelData(0)[i] * gain * 1.5f;
    clipRoundoff(&x, 1);
    ASSERT_EQ(out[i], x) << "frame " << i;
  }
  mixFrames(audioEngine, 2048 * 40);
}
