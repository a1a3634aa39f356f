// The letterboxed viewport, the window mode, GL resolution and how a failed video ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app.h"
#include "gfx.h"

struct ViewCase {
  int32_t w, h;
  ViewportRect expect;
};

TEST(Letterbox, ViewportForEveryWindowShape) {
  const ViewCase cases[] = {
      {960, 540, {0, 0, 960, 540}},       {1920, 1080, {0, 0, 1920, 1080}},
      {1366, 768, {0, 0, 1365, 768}},     {2560, 1080, {320, 0, 1920, 1080}},
      {3440, 1440, {440, 0, 2560, 1440}}, {1360, 768, {0, 1, 1360, 765}},
      {1920, 1200, {0, 60, 1920, 1080}},  {1280, 1024, {0, 152, 1280, 720}},
      {1024, 768, {0, 96, 1024, 576}},    {800, 600, {0, 75, 800, 450}},
  };
  for (const ViewCase &c : cases) {
    ViewportRect v = letterbox(c.w, c.h);
    EXPECT_EQ(v.x, c.expect.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.expect.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, c.expect.width) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, c.expect.height) << c.w << "x" << c.h;
  }
}

TEST(VideoMode, FullScreenAtTheDisplaysSizeOrTheWindow) {
  SDL_Rect display{0, 0, 2560, 1440};
  VideoMode full = chooseVideoMode(FullScreen, &display);
  EXPECT_EQ(full.width, 2560);
  EXPECT_EQ(full.height, 1440);
  EXPECT_EQ(full.flags, 7u);
  VideoMode windowed = chooseVideoMode(Windowed, &display);
  EXPECT_EQ(windowed.width, 960);
  EXPECT_EQ(windowed.height, 540);
  EXPECT_EQ(windowed.flags, 6u);
}

TEST(VideoMode, UnreadableDisplayBoundsFallBackToTheWindow) {
  SDL_Rect empty{0, 0, 0, 0};
  for (const SDL_Rect *bounds : {(const SDL_Rect *)nullptr, (const SDL_Rect *)&empty}) {
    VideoMode m = chooseVideoMode(FullScreen, bounds);
    EXPECT_EQ(m.width, 960);
    EXPECT_EQ(m.height, 540);
    EXPECT_EQ(m.flags, 6u);
  }
}

TEST(GlVersion, OnlyMajorDotMinorReads) {
  EXPECT_TRUE(readsAsGlVersion("2.1 Mesa 22.3.6"));
  EXPECT_TRUE(readsAsGlVersion("4.5 (Compatibility Profile) Mesa"));
  EXPECT_TRUE(readsAsGlVersion("10.0"));
  EXPECT_FALSE(readsAsGlVersion(nullptr));
  EXPECT_FALSE(readsAsGlVersion(""));
  EXPECT_FALSE(readsAsGlVersion("OpenGL ES 3.2"));
  EXPECT_FALSE(readsAsGlVersion("3"));
  EXPECT_FALSE(readsAsGlVersion("3."));
}

static void *findNothing(const char *) { return nullptr; }
static const GLubyte *APIENTRY noVersion(GLenum) { return nullptr; }
static void *findAllButVersion(const char *name) {
  static int dummy;
  return strcmp(name, "glGetString") == 0 ? (void *)noVersion : (void *)&dummy;
}

TEST(GlResolve, FailsWithoutEntryPointsOrVersionAndLeavesTableAlone) {
  gl = GlApi{};
  EXPECT_FALSE(resolveGl(findNothing));
  EXPECT_FALSE(resolveGl(findAllButVersion));
  EXPECT_EQ(gl.begin, nullptr);
}

// The program's endings for a video that cannot start: GL entry points that cannot be called
// give the message on standard output and status -1, which POSIX reports as 255 and Windows
// as -1; a window that cannot be made gives its reason on standard error and status 1.
static bool exitedWithMinusOne(int status) {
  return testing::ExitedWithCode(255)(status) || testing::ExitedWithCode(-1)(status);
}

TEST(VideoEndingDeathTest, EachFailureEndsWithItsMessageAndStatus) {
  EXPECT_EXIT(
      {
        if (!freopen("gl-stdout.txt", "w", stdout)) abort();
        endForVideo(GlUnavailable, nullptr);
      },
      exitedWithMinusOne, "");
  EXPECT_EXIT(endForVideo(WindowFailed, "no visual"), testing::ExitedWithCode(1),
              "^Video mode set failed: no visual\n$");
  // On Windows each death test replays the test in a new process up to its statement, so
  // the output is read only once every case has run.
  FILE *f = fopen("gl-stdout.txt", "r");
  ASSERT_NE(f, nullptr);
  char text[64] = {0};
  size_t n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  remove("gl-stdout.txt");
  EXPECT_EQ(std::string(text, n), "Something went wrong!\n");
}
