// render_test.cpp - composed frames on real Mesa GL under a private Xvfb, read back from the
// back buffer: layer texels, the intro's darkening and a Letter's disc and character.
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "gfx.h"
#include "worldstart.h"

namespace {

const uint32_t topLeft = rgba(200, 40, 40, 255), topRight = rgba(40, 200, 40, 255),
               bottomLeft = rgba(40, 40, 200, 255), bottomRight = rgba(0, 0, 0, 255);

// Layer 0: four opaque quadrants; layers 1 and 2: fully transparent; the glyph atlas: a
// solid white cell for 'A' (column 1, row 4), every other cell transparent.
void writeImages() {
  std::vector<uint32_t> l0(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      l0[y * 64 + x] = y < 32 ? (x < 32 ? topLeft : topRight) : (x < 32 ? bottomLeft : bottomRight);
  writePng("img/l0.png", 64, 64, l0);
  std::vector<uint32_t> clear(8 * 8, rgba(255, 255, 255, 0));
  writePng("img/l1.png", 8, 8, clear);
  writePng("img/l2.png", 8, 8, clear);
  std::vector<uint32_t> font(256 * 256, 0);
  for (int y = 64; y < 80; ++y)
    for (int x = 16; x < 32; ++x) font[y * 256 + x] = rgba(255, 255, 255, 255);
  writePng("img/fona.png", 256, 256, font);
}

class RealGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openRealGl(), "");

    writeImages();
    ASSERT_EQ(chdir(fixtureDir().c_str()), 0);
    resetTextureCache();
    loadFrameImages();
    startWorld();
  }
  void TearDown() override { SDL_Quit(); }

  // The colour of the virtual pixel (x, y); the back buffer's rows start at the bottom.
  static std::vector<int> pixelAt(int x, int y) {
    unsigned char rgb[3];
    glReadPixels(x, 539 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
  }

  static void expectNear(const std::vector<int> &got, double r, double g, double b) {
    const double expected[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], expected[c], 3) << "channel " << c;
  }
};

// One channel of a layer texel, modulated by 0.99609375 and blended with alpha 0.99609375
// over the black clear colour.
double layerChannel(uint32_t texel, int c) {
  return ((texel >> (8 * c)) & 255) * 0.99609375 * 0.99609375;
}

TEST_F(RealGl, LayerTexelsUprightAndDarkenedDuringTheIntro) {
  const struct {
    int x, y;
    uint32_t texel;
  } points[] = {{240, 135, topLeft}, {720, 135, topRight}, {240, 405, bottomLeft}};
  const struct {
    int32_t t;
    double light;  // what the overlay leaves of the picture
  } times[] = {{20000, 1.0}, {5000, 1.0 - 127 / 256.0}};
  for (const auto &time : times) {
    SCOPED_TRACE(testing::Message() << "t = " << time.t);
    drawFrame(time.t);
    for (const auto &p : points) {
      SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
      expectNear(pixelAt(p.x, p.y), layerChannel(p.texel, 0) * time.light,
                 layerChannel(p.texel, 1) * time.light, layerChannel(p.texel, 2) * time.light);
    }
  }
}

// The view setupView leaves: the whole 960 x 540 window, the projection that GLU's 2D
// orthographic helper makes for the virtual screen, and model-view current as the identity.
TEST_F(RealGl, ViewIsTheVirtualScreenOnTheWholeWindow) {
  GLint viewport[4], mode;
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 960, 540}));
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  GLfloat modelView[16], projection[16], expected[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(modelView[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0.0, 960.0, 540.0, 0.0);
  glGetFloatv(GL_PROJECTION_MATRIX, expected);
  EXPECT_EQ(memcmp(projection, expected, sizeof projection), 0);
}

TEST_F(RealGl, LetterIsBlueDiscWithOrangeCharacter) {
  Body &letter = bodies[5];
  letter.life = 5000;
  letter.kind = Letter;
  letter.x = 720;
  letter.y = 405;
  letter.radius = 20;
  letter.ch = 'A';
  drawFrame(20000);

  // Upper left of the disc, outside its shadow and shading: the disc over black.
  const double discAlpha = 0.68359375;
  expectNear(pixelAt(720 - 14, 405 - 10), 0, 0.49609375 * discAlpha * 255,
             0.99609375 * discAlpha * 255);
  // The middle of the character's cell: orange over everything.
  expectNear(pixelAt(722, 407), 0.99609375 * 0.99609375 * 255, 0.49609375 * 0.99609375 * 255, 0);
  // Right of the orange cell, inside its black copy two pixels further right.
  expectNear(pixelAt(731, 407), 0, 0, 0);
}

}  // namespace
