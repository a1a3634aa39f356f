// drawing_test.cpp - the export's two ways of drawing: its own CPU rasteriser (the default)
// against the system's GL, frame by frame over the intro and the first letters of three
// greetings; the default needing no GL library, driver or display, even with them hidden; and
// the lossless .mkv both are compared on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "app.h"
#include "exportrun.h"
#include "greetingfile.h"
#include "runner.h"
#include "sim.h"
#include "worldstart.h"
#include "xserver.h"

namespace {

constexpr int width = 960, height = 540, frameBytes = width * height * 3;

bool oneLine(const std::string &err) {
  return err.rfind("ruvo-export: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

// Every frame of a lossless video as RGB bytes, top row first, one after another.
std::string decodedFrames(const std::string &video) {
  return capture("ffmpeg -v error -i " + video + " -map 0:v -f rawvideo -pix_fmt rgb24 -");
}

// The boxes of the discs the world holds, with their shadows and letters: where the two
// ways must agree even though the discs cover little of the frame.
struct Box {
  int x0, y0, x1, y1;
};

std::vector<Box> discBoxes() {
  std::vector<Box> boxes;
  for (const Body &b : bodies) {
    if (b.life == 0 || (b.kind != Letter && b.kind != Pebble)) continue;
    // The disc, its shadow 3 px below right, and the letter's 16 px at 6 and 4 px above left.
    const float left = std::max(b.radius, 6.0f) + 1, right = std::max(b.radius + 3, 12.0f) + 1;
    Box box{(int)std::floor(b.x - left), (int)std::floor(b.y - left), (int)std::ceil(b.x + right),
            (int)std::ceil(b.y + right)};
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, width);
    box.y1 = std::min(box.y1, height);
    if (box.x0 < box.x1 && box.y0 < box.y1) boxes.push_back(box);
  }
  return boxes;
}

// Peak signal to noise over the pixels `inside` marks (all, when it is empty), in dB.
double psnr(const uint8_t *a, const uint8_t *b, const std::vector<bool> &inside) {
  double sum = 0;
  long count = 0;
  for (int p = 0; p < width * height; ++p) {
    if (!inside.empty() && !inside[p]) continue;
    for (int c = 0; c < 3; ++c) {
      const double d = (double)a[p * 3 + c] - (double)b[p * 3 + c];
      sum += d * d;
    }
    count += 3;
  }
  if (sum == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 * (double)count / sum);
}

struct Greeting {
  const char *name, *text;
};

const Greeting greetings[] = {{"Latin", "Gott nytt år, Zoë!\n"},
                              {"Chinese", "新年快乐，万事如意\n"},
                              {"Emoji", "🎆🥂🎉 ✨🍾\n"}};

class BothWays : public testing::TestWithParam<Greeting> {};

// One frame every half second over the first 30 s, the intro and the first letters on the
// ramps included: the CPU's frames within 40 dB of GL's (Mesa's llvmpipe) over the whole
// frame, and within 35 dB over the discs' boxes, which the world run here gives.
TEST_P(BothWays, TheCpuDrawsAsGlDoes) {
  ASSERT_NE(startXServer(), "");
  const std::string dir = scratchDir() + "/" + GetParam().name;
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  const std::string text = dir + "/greeting.txt";
  std::ofstream(text) << GetParam().text;
  std::string frames[2];
  const char *ways[2] = {"cpu", "gl"};
  for (int i = 0; i < 2; ++i) {
    const std::string video = dir + "/" + ways[i] + ".mkv";
    Outcome run =
        runExport({"--greeting", text, "--fps", "2", "--seconds", "30", "--draw", ways[i], video});
    ASSERT_EQ(run.status, 0) << ways[i] << ": " << run.err;
    frames[i] = decodedFrames(video);
    ASSERT_EQ(frames[i].size(), (size_t)60 * frameBytes) << ways[i];
  }

  char why[1024];
  ASSERT_TRUE(readGreeting(text.c_str(), why, sizeof why)) << why;
  startWorld(SoundOutlet{});
  int framesWithDiscs = 0;
  for (int k = 0; k < 60; ++k) {
    const int32_t t = k * 500;
    // The ticks the program's clock runs before it draws at t, as the export runs them.
    FramePlan plan = planFrame(t, simTimeMs);
    for (int32_t n = 0; n < plan.ticks; ++n) stepWorld();
    SCOPED_TRACE(testing::Message() << "the frame at " << t << " ms");
    const uint8_t *cpu = (const uint8_t *)frames[0].data() + (size_t)k * frameBytes;
    const uint8_t *gl = (const uint8_t *)frames[1].data() + (size_t)k * frameBytes;
    EXPECT_GE(psnr(cpu, gl, {}), 40.0) << "over the whole frame";
    std::vector<Box> boxes = discBoxes();
    if (boxes.empty()) continue;
    ++framesWithDiscs;
    std::vector<bool> inside(width * height, false);
    for (const Box &b : boxes)
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) inside[y * width + x] = true;
    EXPECT_GE(psnr(cpu, gl, inside), 35.0) << "over the discs' boxes";
  }
  EXPECT_GT(framesWithDiscs, 20) << "the letters fall from about 10 s on";
}

INSTANTIATE_TEST_SUITE_P(Export, BothWays, testing::ValuesIn(greetings),
                         [](const testing::TestParamInfo<Greeting> &info) {
                           return std::string(info.param.name);
                         });

// The libraries a program asks for by name, and those the loader brings in with them.
std::vector<std::string> librariesOf(const std::string &program, bool withTheirs) {
  std::istringstream lines(capture(withTheirs ? "ldd " + program : "readelf -d " + program));
  const std::regex named(withTheirs ? R"(^\s*(\S+\.so[^\s]*))" : R"(\(NEEDED\).*\[(.+)\])");
  std::vector<std::string> found;
  std::smatch m;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, m, named)) found.push_back(m[1]);
  return found;
}

// No GL, EGL, GBM, X or SDL library, neither named by ruvo-export nor brought in by those it
// names; ruvo-export-gl, which draws through GL, names them.
TEST(Export, TheDefaultDrawingLoadsNoGlXOrSdl) {
  const std::regex drawing(R"(^lib(GL|EGL|OpenGL|gbm|X|xcb|SDL|wayland|drm))");
  for (bool withTheirs : {false, true}) {
    std::vector<std::string> libraries = librariesOf(buildDir + "/ruvo-export", withTheirs);
    EXPECT_FALSE(libraries.empty());
    for (const std::string &library : libraries)
      EXPECT_FALSE(std::regex_search(library, drawing)) << library;
  }
  std::string named;
  for (const std::string &library : librariesOf(buildDir + "/ruvo-export-gl", false))
    named += library + " ";
  EXPECT_NE(named.find("libSDL2"), std::string::npos) << named;
}

// What drawing through GL would load: Mesa's drivers (dri, gbm), the EGL vendors' lists,
// EGL itself and GLX's Mesa vendor. ffmpeg links libGL, libGLX and libgbm, so those stay.
const char hideDrivers[] =
    "set -e\n"
    "empty=$(mktemp -d)\n"
    "for d in /usr/lib/x86_64-linux-gnu/dri /usr/lib/x86_64-linux-gnu/gbm "
    "/usr/share/glvnd/egl_vendor.d /etc/glvnd/egl_vendor.d /usr/share/egl; do\n"
    "  [ ! -d \"$d\" ] || mount --bind \"$empty\" \"$d\"\n"
    "done\n"
    "for f in /usr/lib/x86_64-linux-gnu/libEGL*.so* /usr/lib/x86_64-linux-gnu/libGLX_mesa.so*; do\n"
    "  [ ! -e \"$f\" ] || mount --bind /dev/null \"$f\"\n"
    "done\n"
    "exec \"$@\"\n";

Outcome runWithoutDrivers(const std::vector<std::string> &exportArgs) {
  std::vector<std::string> args = {"-rm",       "/bin/sh", "-c",
                                   hideDrivers, "sh",      buildDir + "/ruvo-export"};
  args.insert(args.end(), exportArgs.begin(), exportArgs.end());
  Program p = launchPath("/usr/bin/unshare", buildDir, args,
                         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  Outcome o{waitExit(p, 240), readFile(p.err)};
  unlink(p.out.c_str());
  unlink(p.err.c_str());
  return o;
}

// With Mesa's drivers and the GL libraries hidden (in a mount namespace of the export's own)
// and no display, the default export makes the very video it makes with them, while --draw gl
// fails as documented: one line, status 1, nothing left.
TEST(Export, WithoutGlDriversOrADisplayTheDefaultStillDraws) {
  if (system("unshare -rm true 2>/dev/null") != 0)
    GTEST_SKIP() << "this machine gives no mount namespace of one's own (unshare -rm)";
  const std::string dir = scratchDir() + "/nodrivers";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  const std::vector<std::string> args = {"--seconds", "12", "--fps", "5"};
  std::vector<std::string> withOutput = args;
  withOutput.push_back(dir + "/with.mp4");
  Outcome run = runExport(withOutput, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_EQ(run.status, 0) << run.err;
  withOutput.back() = dir + "/without.mp4";
  run = runWithoutDrivers(withOutput);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string made = readFile(dir + "/without.mp4");
  EXPECT_GT(made.size(), 10000u);
  EXPECT_TRUE(made == readFile(dir + "/with.mp4"));

  withOutput.back() = dir + "/gl.mp4";
  withOutput.insert(withOutput.begin(), {"--draw", "gl"});
  run = runWithoutDrivers(withOutput);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(oneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find("no display to draw on"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("EGL"), std::string::npos) << run.err;
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"with.mp4", "without.mp4"}));
}

// A copy of ruvo-export without its GL helper beside it cannot draw through GL, and says so.
TEST(Export, DrawingThroughGlNeedsTheHelperBesideIt) {
  const std::string dir = scratchDir() + "/nohelper";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(system(("cp '" + buildDir + "/ruvo-export' '" + dir + "/'").c_str()), 0);
  Program p = launchPath(dir + "/ruvo-export", buildDir, {"--draw", "gl", dir + "/a.mp4"});
  EXPECT_EQ(waitExit(p, 60), 1);
  std::string err = readFile(p.err);
  EXPECT_TRUE(oneLine(err)) << err;
  EXPECT_NE(err.find("ruvo-export-gl"), std::string::npos) << err;
  EXPECT_EQ(access((dir + "/a.mp4").c_str(), F_OK), -1);
}

// The lossless master: FFV1 of the very RGB drawn, labelled BT.709, and FLAC of the very
// 16-bit samples the .wav of the same length holds.
TEST(Export, TheMkvIsFfv1RgbAndFlacOfTheWavsSamples) {
  const std::string dir = scratchDir() + "/mkv";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  Outcome run = runExport({"--seconds", "14", "--fps", "5", dir + "/master.mkv"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runExport({"--seconds", "14", dir + "/sound.wav"});
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<std::string> streams = probeStreams(dir + "/master.mkv");
  ASSERT_EQ(streams.size(), 3u) << "the picture, the sound and the captions";
  EXPECT_EQ(field(streams[2], "codec_type"), "subtitle");
  const std::string &picture = streams[0], &sound = streams[1];
  EXPECT_EQ(field(picture, "codec_name"), "ffv1");
  EXPECT_EQ(field(picture, "pix_fmt"), "bgr0");
  EXPECT_EQ(field(picture, "width") + "x" + field(picture, "height"), "960x540");
  EXPECT_EQ(field(picture, "nb_read_frames"), "70");
  EXPECT_EQ(field(picture, "color_primaries"), "bt709");
  EXPECT_EQ(field(picture, "color_transfer"), "bt709");
  EXPECT_EQ(field(picture, "color_range"), "pc");
  EXPECT_EQ(field(sound, "codec_name"), "flac");
  EXPECT_EQ(field(sound, "sample_fmt"), "s16");
  EXPECT_EQ(field(sound, "sample_rate"), "44100");
  EXPECT_EQ(field(sound, "channels"), "2");

  const std::string samples =
      capture("ffmpeg -v error -i " + dir + "/master.mkv -map 0:a -f s16le -");
  const std::string wav = readFile(dir + "/sound.wav");
  ASSERT_EQ(wav.size(), 44 + (size_t)14 * 44100 * 4);
  EXPECT_EQ(samples.size(), wav.size() - 44);
  EXPECT_TRUE(samples == wav.substr(44)) << "the sound differs from the .wav's";
  // The lossless frames are the drawn ones, the same run to run: a second take is the same.
  run = runExport({"--seconds", "14", "--fps", "5", "--jobs", "2", dir + "/again.mkv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile(dir + "/master.mkv") == readFile(dir + "/again.mkv"));
}

}  // namespace
