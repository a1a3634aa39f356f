// longrun_test.cpp - several passes over a greeting: the world stays finite and in range, the
// ramps never change, and every sound is a slot of its bank: a disc contact plays hit 0, a
// ramp contact hits 1 to 3, whatever the character's code.
#include <cmath>
#include <cstring>
#include <string>

#include "greetingfile.h"
#include "worldtest.h"

namespace {

struct LongRun {
  const char *name;
  std::string text;  // empty: the built-in greeting
  int32_t passes;
};

void PrintTo(const LongRun &run, std::ostream *out) { *out << run.name; }

// Every code from 128 to 255 that the code page shows, in words of five: the largest discs,
// and codes that are negative as signed 8-bit values.
std::string highLetters() {
  std::string text;
  for (int32_t code = 128; code < 256; ++code) {
    if (cp1252Char(code) < 0 || code == 160) continue;
    text += (char)code;
    if (text.size() % 6 == 5) text += ' ';
  }
  return text + "   ";
}

class LongRunTest : public WorldTest, public testing::WithParamInterface<LongRun> {
 protected:
  const char *builtIn = greetingText;
  void TearDown() override { greetingText = builtIn; }
};

TEST_P(LongRunTest, PassesStayInRange) {
  if (!GetParam().text.empty()) greetingText = GetParam().text.c_str();
  const Body rampsAtStart[2] = {bodies[0], bodies[1]};
  const int32_t textLength = (int32_t)strlen(greetingText);
  int32_t wraps = 0;
  for (int32_t tick = 1; tick <= 1000 + GetParam().passes * greetingPassTicks(); ++tick) {
    int32_t index = textCursor;
    stepWorld();
    if (textCursor < index) ++wraps;

    // The cursor leaves slot 0 with the first Letter and then never rests on a ramp.
    ASSERT_TRUE(tick <= 1000 ? bodyCursor == 0 : bodyCursor >= 2 && bodyCursor < bodyCapacity)
        << "tick " << tick;
    ASSERT_TRUE(sparkHead >= 0 && sparkHead < sparkCapacity) << "tick " << tick;
    ASSERT_TRUE(textCursor >= 0 && textCursor < textLength) << "tick " << tick;
    ASSERT_TRUE(spawnCountdown >= 0 && spawnCountdown < 1000) << "tick " << tick;
    ASSERT_EQ(memcmp(rampsAtStart, bodies, sizeof rampsAtStart), 0) << "tick " << tick;
    for (int32_t i = 2; i < bodyCapacity; ++i) {
      const Body &b = bodies[i];
      if (b.life == 0) continue;
      ASSERT_TRUE(b.kind == Letter || b.kind == Pebble) << "tick " << tick << " slot " << i;
      ASSERT_TRUE(b.life > 0 && b.life <= 5000) << "tick " << tick << " slot " << i;
      ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) &&
                  std::isfinite(b.vy))
          << "tick " << tick << " slot " << i;
      if (b.kind == Letter) {
        ASSERT_EQ(b.radius, 16.0f + (float)(127 - b.ch) * 0.125f) << "tick " << tick;
      }
    }
    for (const Spark &s : sparks) {
      ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << "tick " << tick;
      ASSERT_TRUE(s.life >= 0 && s.life <= 50) << "tick " << tick;
    }
  }
  EXPECT_EQ(wraps, GetParam().passes);
  EXPECT_EQ(textCursor, 0);

  int32_t hitsBySlot[4] = {};
  for (const SoundCall &s : soundCalls) {
    if (s.clocked) {
      ASSERT_EQ(s.bank, HitSounds);
      ASSERT_TRUE(s.volume == 0.4f ? s.slot == 0 : s.volume == 0.2f && s.slot >= 1 && s.slot <= 3)
          << "slot " << s.slot << " at volume " << s.volume;
      ++hitsBySlot[s.slot];
    } else {
      ASSERT_EQ(s.bank, NoteSounds);
      ASSERT_TRUE(s.slot >= 0 && s.slot <= 17);
      ASSERT_TRUE(s.volume == 1.0f || s.volume == 0.1f);
    }
    ASSERT_TRUE(std::isfinite(s.pan));
  }
  for (int32_t slot = 0; slot < 4; ++slot) EXPECT_GT(hitsBySlot[slot], 0) << "hit " << slot;
}

INSTANTIATE_TEST_SUITE_P(Greeting, LongRunTest,
                         testing::Values(LongRun{"BuiltIn", "", 3},
                                         LongRun{"CodesAbove127", highLetters(), 6}),
                         [](const testing::TestParamInfo<LongRun> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
