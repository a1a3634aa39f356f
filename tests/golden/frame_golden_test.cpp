// frame_golden_test.cpp - the GL call streams of whole frames, pinned bit for bit, so that
// any change to the drawing's speed can be shown to leave every call as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx.h"
#include "glrecorder.h"
#include "hash.h"
#include "scenes.h"

namespace {

// Every slot in use with a spread of kinds, radii (vertex counts 5 to 52), characters and
// spark ages, lives and positions, some free slots and a Segment among them.
void mixedScene() {
  memset(bodies, 0, sizeof bodies);
  memset(sparks, 0, sizeof sparks);
  for (int i = 0; i < bodyCapacity; ++i) {
    Body &b = bodies[i];
    b.life = i % 11 == 5 ? 0 : 1 + i;
    b.kind = i % 4 == 0 ? Pebble : i == 77 ? Segment : Letter;
    b.x = (float)fmod(i * 37.3, 1000.0) - 20.0f;
    b.y = (float)fmod(i * 91.7, 600.0) - 30.0f;
    b.radius = 0.37f * (float)i + (i % 3 == 0 ? 0.0f : 0.5f);
    b.ch = (int8_t)(i == 100 ? -1 : 32 + i % 91);
  }
  for (int i = 0; i < sparkCapacity; ++i)
    sparks[i] = {(float)(i * 7.5), (float)(540 - i * 3.25), i % 9 == 0 ? 0 : 1 + i % 50,
                 1 + i % 69};
}

void worstScene() {
  fullPool();
  worstSparks();
}

struct FrameCase {
  const char *name;
  void (*scene)();
  std::vector<int32_t> times;
  const char *hash;
};

void PrintTo(const FrameCase &c, std::ostream *out) { *out << c.name; }

class FrameStream : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameStream, IsUnchanged) {
  const FrameCase &c = GetParam();
  c.scene();
  layerTex[0] = 11;
  layerTex[1] = 12;
  layerTex[2] = 13;
  fontTex = 14;
  uint64_t hash = hashStart;
  for (int32_t t : c.times) {
    useGlRecorder();
    drawFrame(t);
    hash = hashGlCalls(hash);
  }
  EXPECT_EQ(hex(hash), c.hash);
}

// The intro and its end, the resting layers and a time past the clock's wrap.
const std::vector<int32_t> times = {1, 5000, 9999, 10000, 123457, -5};

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameStream,
    testing::Values(FrameCase{"intro", startWorld, times, "19cbb9c672bc9102"},
                    FrameCase{"worst", worstScene, {sceneFrameTime}, "6a12343b0b60c074"},
                    FrameCase{"mixed", mixedScene, times, "2849c1c1fa53224c"}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

}  // namespace
