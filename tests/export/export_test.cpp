// export_test.cpp - exports checked as the person who gets the file would see them: the
// streams, the picture at 5 s against the program's own drawing, the first hit in the sound
// against the world's trace, both formats made alike by one job and by three, and a greeting
// of one's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "exportrun.h"
#include "gfx.h"
#include "greetingfile.h"
#include "runner.h"
#include "sim.h"
#include "xserver.h"

namespace {

constexpr int width = 960, height = 540;
using Picture = std::string;  // RGB bytes, top row first

// Frame n, turned back into RGB as a careful player would: by the colour matrix the stream
// is labelled with, rounding accurately.
Picture decodedFrame(const std::string &video, int n) {
  return capture("ffmpeg -v error -i " + video + " -vf 'select=eq(n\\," + std::to_string(n) +
                 "),scale=flags=accurate_rnd+full_chroma_int' -frames:v 1 -f rawvideo "
                 "-pix_fmt rgb24 -");
}

std::vector<float> decodedSound(const std::string &video) {
  std::string bytes = capture("ffmpeg -v error -i " + video + " -f f32le -ac 2 -");
  std::vector<float> samples(bytes.size() / sizeof(float));
  memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

double meanAbsError(const Picture &a, const Picture &b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs((int)(uint8_t)a[i] - (int)(uint8_t)b[i]);
  return sum / (double)a.size();
}

// The program's own picture: its window and view, its images, and the world run by the
// frame pass's rule (ticks while the simulation is behind t) up to each time asked for.
class Reference {
 public:
  Reference() {
    EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const char *reason = nullptr;
    EXPECT_EQ(setupVideo(Windowed, &reason), VideoReady) << (reason ? reason : "no GL");
    EXPECT_EQ(chdir(buildDir.c_str()), 0);
    loadFrameImages();
    setupRamps();
  }
  Picture drawnAt(int32_t t) {
    while (simTimeMs < t) stepWorld();
    drawFrame(t);
    std::string bottomUp(width * height * 3, 0), picture(width * height * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, &bottomUp[0]);
    for (int y = 0; y < height; ++y)
      memcpy(&picture[y * width * 3], &bottomUp[(height - 1 - y) * width * 3], width * 3);
    return picture;
  }
};

// The tick (counted from 1) of the world's first sound, from the trace tool.
long firstSoundTick() {
  std::istringstream trace(capture(buildDir + "/ruvo-trace 2000"));
  std::string line;
  while (std::getline(trace, line)) {
    long tick;
    char kind[8];
    if (sscanf(line.c_str(), "%ld %7s", &tick, kind) == 2 &&
        (!strcmp(kind, "hit") || !strcmp(kind, "note")))
      return tick;
  }
  return -1;
}

const std::string *streamOf(const std::vector<std::string> &streams, const char *type) {
  for (const std::string &s : streams)
    if (field(s, "codec_type") == type) return &s;
  return nullptr;
}

// A greeting of one's own: the default length is the intro, one pass of the text (11
// characters and 3 spaces, the line break being one: 8.5 s) and the tail, and its letters
// are the ones drawn.
TEST(Export, AGreetingOfItsOwnSetsTheLengthAndTheLetters) {
  ASSERT_NE(startXServer(), "");
  const std::string text = scratchDir() + "/greeting.txt", video = scratchDir() + "/own.mp4";
  FILE *f = fopen(text.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("Gott nytt år!\n", f);
  fclose(f);
  Outcome run = runExport({"--greeting", text, "--fps", "10", video});
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<std::string> streams = probeStreams(video);
  const std::string *picture = streamOf(streams, "video"), *sound = streamOf(streams, "audio");
  ASSERT_TRUE(picture && sound);
  EXPECT_EQ(field(*picture, "nb_read_frames"), "215");
  EXPECT_NEAR(atof(field(*picture, "duration").c_str()), 21.5, 0.05);
  EXPECT_NEAR(atof(field(*sound, "duration").c_str()), 21.5, 0.05);

  // Frame 120 shows 12000 ms: the first letters of the text on the upper ramp.
  char why[1024];
  ASSERT_TRUE(readGreeting(text.c_str(), why, sizeof why)) << why;
  Reference reference;
  Picture decoded = decodedFrame(video, 120);
  ASSERT_EQ(decoded.size(), (size_t)width * height * 3);
  EXPECT_LT(meanAbsError(decoded, reference.drawnAt(12000)), 1.5);
}

TEST(Export, TwentySecondsGiveTheStreamsThePictureAtFiveSecondsAndTheFirstHit) {
  ASSERT_NE(startXServer(), "");
  const int fps = 30;
  const std::string video = scratchDir() + "/greeting.mp4";
  Outcome run = runExport({"--seconds", "20", "--fps", std::to_string(fps), video});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "standard error is no terminal, so no progress line";
  EXPECT_EQ(entries(scratchDir()), std::vector<std::string>{"greeting.mp4"});

  std::vector<std::string> streams = probeStreams(video);
  ASSERT_EQ(streams.size(), 3u) << "the picture, the sound and the captions";
  const std::string *picture = streamOf(streams, "video"), *sound = streamOf(streams, "audio");
  ASSERT_TRUE(picture && sound && streamOf(streams, "subtitle"));
  EXPECT_EQ(field(*picture, "width"), "960");
  EXPECT_EQ(field(*picture, "height"), "540");
  EXPECT_EQ(field(*picture, "r_frame_rate"), "30/1");
  EXPECT_EQ(field(*picture, "nb_read_frames"), "600");
  EXPECT_NEAR(atof(field(*picture, "duration").c_str()), 20, 0.05);
  EXPECT_EQ(field(*sound, "sample_rate"), "44100");
  EXPECT_EQ(field(*sound, "channels"), "2");
  EXPECT_NEAR(atof(field(*sound, "duration").c_str()), 20, 0.05);

  {
    // Frame 150 shows 5000 ms, during the intro; frame 360 shows 12000 ms, with the first
    // letters on the ramp. The program's drawings a video frame earlier and later, with the
    // layers slid and the letters moved a little, must match each less well.
    Reference reference;
    const struct {
      int frame;
      int32_t t;
    } frames[] = {{150, 5000}, {360, 12000}};
    for (const auto &f : frames) {
      SCOPED_TRACE(testing::Message() << "the frame at t = " << f.t << " ms");
      Picture decoded = decodedFrame(video, f.frame);
      ASSERT_EQ(decoded.size(), (size_t)width * height * 3);
      double before = meanAbsError(decoded, reference.drawnAt(f.t - 33));
      double at = meanAbsError(decoded, reference.drawnAt(f.t));
      double after = meanAbsError(decoded, reference.drawnAt(f.t + 33));
      EXPECT_LT(at, 1.5) << "mean difference per channel, out of 255";
      EXPECT_LT(at, before);
      EXPECT_LT(at, after);
    }
  }
  {
    SCOPED_TRACE("the first sound");
    long tick = firstSoundTick();
    ASSERT_GT(tick, 0) << "the world made no sound in 20 s";
    const long expected = (tick - 1) * 441;  // the tick's start time, in 44100 Hz frames
    std::vector<float> samples = decodedSound(video);
    long onset = -1;
    for (size_t i = 0; i < samples.size() && onset < 0; ++i)
      if (std::abs(samples[i]) > 1e-3f) onset = (long)(i / 2);
    EXPECT_NEAR(onset, expected, 44100 / fps) << "in 44100 Hz frames";
  }
}

struct Format {
  const char *extension, *videoCodec, *audioCodec, *sampleRate;
};

// Opus has no 44100 Hz mode: the encoder takes the mix at 44100 and resamples it to 48000.
const Format formats[] = {{".mp4", "h264", "aac", "44100"}, {".webm", "vp9", "opus", "48000"}};

std::string formatName(const testing::TestParamInfo<Format> &info) {
  return info.param.extension + 1;
}

class Formats : public testing::TestWithParam<Format> {};

// A little over a minute, at two frames a second, is long enough for the picture to end in
// stretches of a second after its stretches of four: drawn by one worker, by three, and by
// three again, the files come out byte for byte alike.
TEST_P(Formats, CodecsAndTheSameFileWhateverTheJobs) {
  ASSERT_NE(startXServer(), "");
  const Format &format = GetParam();
  std::string files[3], picture[3], sound[3];
  const char *jobs[3] = {"1", "3", "3"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "take " << i << ", " << jobs[i] << " job(s)");
    const std::string video = scratchDir() + "/take" + std::to_string(i) + format.extension;
    Outcome run = runExport({"--seconds", "64", "--fps", "2", "--jobs", jobs[i], video});
    ASSERT_EQ(run.status, 0) << run.err;
    files[i] = readFile(video);
    // The packets of each stream, to tell which one differs when the files do.
    picture[i] = capture("ffmpeg -v error -i " + video + " -map 0:v -c copy -f framemd5 -");
    sound[i] = capture("ffmpeg -v error -i " + video + " -map 0:a -c copy -f framemd5 -");
    if (i > 0) continue;
    std::vector<std::string> streams = probeStreams(video);
    ASSERT_EQ(streams.size(), 3u) << "the picture, the sound and the captions";
    const std::string *picture = streamOf(streams, "video"), *sound = streamOf(streams, "audio");
    ASSERT_TRUE(picture && sound && streamOf(streams, "subtitle"));
    // The built-in greeting's first line is all of it, cut for the title.
    EXPECT_EQ(capture("ffprobe -v error -show_entries format_tags=title -of csv=p=0 " + video),
              "Hello! Happy New Year! Welcome to 2027. Twelve brand new mo\u2026\n");
    EXPECT_EQ(field(*picture, "codec_name"), format.videoCodec);
    EXPECT_EQ(field(*picture, "width") + "x" + field(*picture, "height"), "960x540");
    EXPECT_EQ(field(*picture, "nb_read_frames"), "128");
    EXPECT_EQ(field(*sound, "codec_name"), format.audioCodec);
    EXPECT_EQ(field(*sound, "sample_rate"), format.sampleRate);
    // One frame every 500 ms from the start, none lost or doubled where the stretches meet.
    std::string times = capture(
        "ffprobe -v error -select_streams v -show_entries frame=pts_time "
        "-of csv=p=0 " +
        video);
    for (char &c : times)
      if (c == ',') c = ' ';  // ffprobe marks the first frame's side data with one
    std::istringstream lines(times);
    double t, expected = 0;
    int frames = 0;
    while (lines >> t) {
      EXPECT_NEAR(t, expected, 0.0015) << "frame " << frames;
      expected += 0.5;
      ++frames;
    }
    EXPECT_EQ(frames, 128);
    float loudest = 0;
    for (float s : decodedSound(video)) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.05f) << "the hits after 10 s are missing";
  }
  EXPECT_GT(files[0].size(), 10000u);
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i == 1 ? "one job and three" : "two runs with the same arguments");
    EXPECT_EQ(picture[0], picture[i]);
    EXPECT_EQ(sound[0], sound[i]);
    EXPECT_TRUE(files[0] == files[i]);
  }
}

// Files that must come out whole, in both formats: the shortest length asked for, a
// millisecond, is a whole frame with the sound under it (at 60 frames a second, 735 frames of
// the mix, as one AAC frame of 1024); an export started without descriptors 0 to 2 keeps
// them from its own files and helpers; and drawn on an X server that takes 64 clients, 40
// jobs asked for over 48 stretches are held to what it takes (two connections each).
struct WholeFile {
  const char *name;
  std::vector<std::string> args;  // before OUTPUT
  bool withoutStandardDescriptors;
  const char *frames;
  double soundFrom, soundTo;  // the decoded sound's length in seconds
  int xClients = 0;           // drawn on an X server taking so many clients (0: no display)
};

const WholeFile wholeFiles[] = {
    {"AMillisecond", {"--seconds", "0.001"}, false, "1", 1 / 60.0 - 1e-4, 1024 / 44100.0 + 1e-4},
    {"WithoutStandardDescriptors", {"--seconds", "2", "--fps", "10"}, true, "20", 2 - 1e-3, 2.03},
    {"OnAnXServerOf64Clients",
     {"--draw", "gl", "--seconds", "100", "--fps", "1", "--jobs", "40"},
     false,
     "100",
     100 - 1e-3,
     100.03,
     64},
};

class WholeFiles : public testing::TestWithParam<std::tuple<Format, WholeFile>> {};

TEST_P(WholeFiles, BothStreamsAsLongAsAskedFor) {
  const auto &[format, c] = GetParam();
  const std::string video = scratchDir() + "/whole" + format.extension;
  std::vector<std::string> args = c.args;
  args.push_back(video);
  std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY"};
  if (c.xClients) {
    const std::string display = startXServer(1280, 720, c.xClients);
    ASSERT_NE(display, "");
    env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11"};
  }
  if (c.withoutStandardDescriptors) {
    args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" <&- >&- 2>&-", buildDir + "/ruvo-export"});
    Program p = launchPath("/bin/sh", buildDir, args, env);
    ASSERT_EQ(waitExit(p, 120), 0);
    unlink(p.out.c_str());
    unlink(p.err.c_str());
  } else {
    Outcome run = runExport(args, env);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  std::vector<std::string> streams = probeStreams(video);
  const std::string *picture = streamOf(streams, "video"), *sound = streamOf(streams, "audio");
  ASSERT_TRUE(picture && sound);
  EXPECT_EQ(field(*picture, "nb_read_frames"), c.frames);
  const double soundSeconds = (double)decodedSound(video).size() / 2 / atoi(format.sampleRate);
  EXPECT_GE(soundSeconds, c.soundFrom);
  EXPECT_LE(soundSeconds, c.soundTo);
}

// Through GL with no display at all the picture is drawn through SDL's offscreen driver
// (Mesa's EGL); through an X server it comes out the very same, byte for byte.
TEST(Export, ThroughGlWithoutADisplayTheSameBytesAsThroughX) {
  const std::string display = startXServer();
  ASSERT_NE(display, "");
  const std::string alone = scratchDir() + "/alone.mp4", throughX = scratchDir() + "/x.mp4";
  const std::vector<std::string> args = {"--draw", "gl", "--seconds", "9",
                                         "--fps",  "20", "--jobs",    "2"};
  std::vector<std::string> withOutput = args;
  withOutput.push_back(alone);
  Outcome run = runExport(withOutput, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_EQ(run.status, 0) << run.err;
  withOutput.back() = throughX;
  run = runExport(withOutput, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string bytes = readFile(alone);
  EXPECT_GT(bytes.size(), 10000u);
  EXPECT_TRUE(bytes == readFile(throughX));
}

class WithinASize : public testing::TestWithParam<Format> {};

// Under --max-size the file is no larger than asked, whole (every frame, both streams to the
// end) and well used: a small limit for 30 s of the piece at 30 frames a second.
TEST_P(WithinASize, NoLargerAndWhole) {
  const Format &format = GetParam();
  const std::string video = scratchDir() + "/sized" + format.extension;
  Outcome run = runExport({"--seconds", "30", "--fps", "30", "--max-size", "1.5M", video});
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat st;
  ASSERT_EQ(stat(video.c_str(), &st), 0);
  EXPECT_LE(st.st_size, 1500000);
  EXPECT_GT(st.st_size, 1000000) << "the size asked for is barely used";
  std::vector<std::string> streams = probeStreams(video);
  const std::string *picture = streamOf(streams, "video"), *sound = streamOf(streams, "audio");
  ASSERT_TRUE(picture && sound);
  EXPECT_EQ(field(*picture, "codec_name"), format.videoCodec);
  EXPECT_EQ(field(*picture, "nb_read_frames"), "900");
  const double soundSeconds = (double)decodedSound(video).size() / 2 / atoi(format.sampleRate);
  EXPECT_NEAR(soundSeconds, 30, 0.05);
}

// A stand-in for ffmpeg in front of the real one ($REAL_FFMPEG): each stretch's encoder notes
// the size and hash of the frames it is handed in $RECORD/handed, by the descriptor of its
// scratch file (the same numbers in every run), and then encodes them.
const char recordingEncoder[] =
    "#!/bin/sh\n"
    "for last; do :; done\n"
    "case \" $* \" in *\" rawvideo \"*)\n"
    "  f=\"$RECORD/frames.$$\"\n"
    "  cat > \"$f\"\n"
    "  echo \"${last##*/} $(wc -c < \"$f\") $(sha256sum < \"$f\")\" >> \"$RECORD/handed\"\n"
    "  exec < \"$f\"\n"
    "  rm \"$f\" ;;\n"
    "esac\n"
    "exec \"$REAL_FFMPEG\" \"$@\"\n";

TEST(Export, TheEncodersAreHandedTheSameFramesWhateverTheJobs) {
  ASSERT_NE(startXServer(), "");
  std::string real = capture("command -v ffmpeg");
  real.erase(real.find_last_not_of('\n') + 1);
  ASSERT_FALSE(real.empty());
  std::string handed[2];
  for (int i = 0; i < 2; ++i) {
    const std::string dir = scratchDir() + "/handed" + std::to_string(i);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/bin").c_str(), 0755), 0);
    std::ofstream(dir + "/bin/ffmpeg") << recordingEncoder;
    ASSERT_EQ(chmod((dir + "/bin/ffmpeg").c_str(), 0755), 0);
    Outcome run = runExport(
        {"--seconds", "12", "--fps", "10", "--jobs", i ? "3" : "1", dir + "/greeting.mp4"},
        {"PATH=" + dir + "/bin:" + getenv("PATH"), "RECORD=" + dir, "REAL_FFMPEG=" + real});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(readFile(dir + "/handed"));
    std::vector<std::string> stretches;
    for (std::string line; std::getline(lines, line);) stretches.push_back(line);
    std::sort(stretches.begin(), stretches.end());
    ASSERT_EQ(stretches.size(), 3u) << "three stretches of four seconds";
    for (const std::string &line : stretches) {
      EXPECT_NE(line.find(" " + std::to_string(40 * width * height * 3 / 2) + " "),
                std::string::npos)
          << "40 frames each: " << line;
      handed[i] += line + "\n";
    }
  }
  EXPECT_EQ(handed[0], handed[1]);
}

INSTANTIATE_TEST_SUITE_P(Export, Formats, testing::ValuesIn(formats), formatName);

INSTANTIATE_TEST_SUITE_P(Export, WithinASize, testing::ValuesIn(formats), formatName);

INSTANTIATE_TEST_SUITE_P(Export, WholeFiles,
                         testing::Combine(testing::ValuesIn(formats),
                                          testing::ValuesIn(wholeFiles)),
                         [](const testing::TestParamInfo<WholeFiles::ParamType> &info) {
                           return std::string(std::get<1>(info.param).name) + "_" +
                                  (std::get<0>(info.param).extension + 1);
                         });

}  // namespace
