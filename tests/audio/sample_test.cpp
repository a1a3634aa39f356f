// sample_test.cpp - samples: decoding at the rate given, failures leave them empty.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "memlimit.h"
#include "oggfixture.h"

// Frequency of a sine from its rising zero crossings, away from the ends.
static double measuredHz(const float *data, unsigned frames, unsigned rate) {
  double first = -1, last = -1;
  int cycles = -1;
  for (unsigned i = frames / 10; i + 1 < frames - frames / 10; ++i) {
    if (data[i] < 0 && data[i + 1] >= 0) {
      double at = i + data[i] / (data[i] - data[i + 1]);
      if (first < 0) first = at;
      last = at;
      ++cycles;
    }
  }
  return cycles * (double)rate / (last - first);
}

struct LoadCase {
  const char *name;
  unsigned channels;
  unsigned fileRate;
  unsigned fileFrames;
  unsigned expectFrames;  // at 44100 Hz
};

class SampleLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SampleLoad, DecodesWholeFileAtTheOutputRate) {
  const LoadCase &c = GetParam();
  std::vector<float> left = tone(c.fileFrames, 441, c.fileRate, 0.5f);
  std::vector<float> right = tone(c.fileFrames, 882, c.fileRate, 0.25f);
  std::vector<float> signal = c.channels == 1 ? left : interleave(left, right);
  Sample sample;
  loadSignal(sample, signal, c.channels, c.fileRate);

  EXPECT_EQ(sample.channels(), c.channels);
  EXPECT_NEAR(sample.frames(), c.expectFrames, c.fileRate == 44100 ? 0 : 4);
  // Same pitch after any conversion, each channel its own.
  EXPECT_NEAR(measuredHz(sample.channelData(0), sample.frames(), 44100), 441, 0.5);
  unsigned second = c.channels == 1 ? 0 : 1;
  EXPECT_NEAR(measuredHz(sample.channelData(1), sample.frames(), 44100), second ? 882 : 441, 0.5);
  float peak = 0;
  for (unsigned i = 0; i < sample.frames(); ++i)
    peak = std::max(peak, std::fabs(sample.channelData(0)[i]));
  EXPECT_NEAR(peak, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Files, SampleLoad,
                         testing::Values(LoadCase{"mono44100", 1, 44100, 8000, 8000},
                                         LoadCase{"stereo44100", 2, 44100, 6000, 6000},
                                         LoadCase{"mono22050", 1, 22050, 11025, 22050},
                                         LoadCase{"stereo22050", 2, 22050, 4000, 8000},
                                         LoadCase{"mono48000", 1, 48000, 9600, 8820}),
                         [](const testing::TestParamInfo<LoadCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(SampleLoad, IsConvertedToTheRateItIsGiven) {
  std::vector<unsigned char> bytes = encodeOgg(tone(8820, 441, 44100, 0.5f), 1, 44100);
  for (unsigned rate : {44100u, 48000u, 22050u, 8000u}) {
    SCOPED_TRACE(rate);
    Sample sample;
    ASSERT_EQ(sample.loadBytes(bytes.data(), bytes.size(), rate), EngineOk);
    EXPECT_NEAR(sample.frames(), 8820.0 * rate / 44100, rate == 44100 ? 0 : 4);
    EXPECT_NEAR(measuredHz(sample.channelData(0), sample.frames(), rate), 441, 0.5);
  }
  Sample sample;
  EXPECT_EQ(sample.loadBytes(bytes.data(), bytes.size(), 0), BadArgument);
}

// A folder of fixtures made at test time, removed afterwards.
struct SampleFiles : testing::Test {
  std::string dir = makeTempDir("audio");
  std::vector<std::string> made;
  std::string path(const std::string &name) {
    made.push_back(dir + "/" + name);
    return made.back();
  }
  void TearDown() override {
    for (auto at = made.rbegin(); at != made.rend(); ++at) ::remove(at->c_str());
    ::rmdir(dir.c_str());
  }
  std::string sparse(const std::string &name, off_t size) {
    std::string file = path(name);
    writeFile(file, {});
    EXPECT_EQ(truncate(file.c_str(), size), 0);
    return file;
  }
};

// Only a regular file within the size limit is read, and nothing of this kind blocks or is
// read into memory: a FIFO without a writer, a device behind a symbolic link, a file of
// 4 GiB of holes.
TEST_F(SampleFiles, OnlyRegularFilesWithinTheSizeLimitAreRead) {
  std::vector<unsigned char> good = encodeOgg(tone(4000, 441, 44100, 0.5f), 1, 44100);
  std::string folder = path("folder.ogg"), fifo = path("fifo.ogg"), zero = path("zero.ogg");
  std::string socketFile = path("socket.ogg"), dangling = path("dangling.ogg");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  ASSERT_EQ(symlink((dir + "/nowhere").c_str(), dangling.c_str()), 0);
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  snprintf(address.sun_path, sizeof address.sun_path, "%s", socketFile.c_str());
  ASSERT_EQ(bind(listener, (sockaddr *)&address, sizeof address), 0);
  std::string plain = path("plain.ogg");
  writeFile(plain, good);

  struct {
    const char *what;
    std::string file;
    EngineResult expect;
  } cases[] = {
      {"missing", dir + "/none.ogg", NoSuchFile},
      {"dangling link", dangling, NoSuchFile},
      {"under a file", plain + "/x.ogg", NoSuchFile},
      {"folder", folder, NotAFile},
      {"fifo", fifo, NotAFile},
      {"device", zero, NotAFile},
      {"socket", socketFile, NotAFile},
      {"4 GiB of holes", sparse("huge.ogg", (off_t)4 << 30), FileTooLarge},
      {"one byte too many", sparse("over.ogg", sampleFileByteLimit + 1), FileTooLarge},
      {"at the limit", sparse("limit.ogg", sampleFileByteLimit), NotOggVorbis},
      {"empty", sparse("empty.ogg", 0), NotOggVorbis},
      {"a good one", plain, EngineOk},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Sample sample;  // holding a good sample first: a failed load must not keep it
    ASSERT_EQ(sample.loadBytes(good.data(), good.size(), 44100), EngineOk);
    EXPECT_EQ(sample.load(c.file.c_str(), 44100), c.expect) << engineResultText(c.expect);
    EXPECT_EQ(sample.frames(), c.expect == EngineOk ? 4000u : 0u);
  }
  close(listener);
}

TEST(SampleLoad, DamagedStreamsLeaveTheSampleEmpty) {
  std::vector<unsigned char> good = encodeOgg(tone(4000, 441, 44100, 0.5f), 1, 44100);
  std::vector<unsigned char> garbage(5000, 0x5a);
  std::vector<unsigned char> truncated(good.begin(), good.begin() + 40);
  struct {
    const char *what;
    const std::vector<unsigned char> bytes;
  } cases[] = {{"garbage", garbage}, {"truncated", truncated}, {"nothing", {}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Sample sample;
    ASSERT_EQ(sample.loadBytes(good.data(), good.size(), 44100), EngineOk);
    EXPECT_EQ(sample.loadBytes(c.bytes.data(), c.bytes.size(), 44100), NotOggVorbis);
    EXPECT_EQ(sample.frames(), 0u);
    EXPECT_EQ(sample.channels(), 0u);
  }
}

// The decoded length is bounded twice: at the output rate (20 s), and over all channels
// before conversion (2 million samples), each checked as the decoding goes.
TEST(SampleLoad, LengthLimits) {
  struct {
    const char *what;
    unsigned channels, rate, frames;
    EngineResult expect;
  } cases[] = {
      {"8 kHz, 19.9 s", 1, 8000, 159200, EngineOk},
      {"8 kHz, 20.1 s", 1, 8000, 160800, SampleTooLong},
      {"8 channels, 1.99 M samples", 8, 48000, 249000, EngineOk},
      {"8 channels, 2.01 M samples", 8, 48000, 251000, SampleTooLong},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> signal = noise(c.frames * c.channels, 0.1f, 5);
    std::vector<unsigned char> bytes = encodeOgg(signal, c.channels, c.rate);
    Sample sample;
    EXPECT_EQ(sample.loadBytes(bytes.data(), bytes.size(), 44100), c.expect);
    EXPECT_EQ(sample.frames() == 0, c.expect != EngineOk);
  }
}

// Memory running out while a long sample is decoded (it grows to 7 MB): the load fails with
// OutOfMemory and leaves the sample empty instead of aborting. In a child whose address
// space is limited to what it uses plus 2 MiB. AddressSanitizer's and ThreadSanitizer's
// allocators reserve their own address space and treat a refused allocation as fatal, so this
// runs without them only.
TEST(SampleLoad, MemoryRunningOutLeavesTheSampleEmpty) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "address space limits do not apply under a sanitizer's allocator";
#endif
  std::vector<unsigned char> bytes = encodeOgg(noise(2 * 159000, 0.3f, 8), 2, 8000);
  int code = exitCodeWithMemoryLimit(2 << 20, [&] {
    Sample sample;
    EngineResult result = sample.loadBytes(bytes.data(), bytes.size(), 44100);
    return result == OutOfMemory && sample.frames() == 0 ? 0 : 3;
  });
  EXPECT_EQ(code, 0) << "the load did not end as out of memory (3) or ended by a signal (128+)";
  Sample sample;  // and with the memory it needs, it loads
  EXPECT_EQ(sample.loadBytes(bytes.data(), bytes.size(), 44100), EngineOk);
}

// Amplitude of the `hz` component of a signal over one second (a whole number of cycles).
static double amplitudeAt(const float *data, double hz) {
  double s = 0, c = 0;
  for (unsigned i = 0; i < 44100; ++i) {
    s += data[i] * std::sin(2 * M_PI * hz * i / 44100);
    c += data[i] * std::cos(2 * M_PI * hz * i / 44100);
  }
  return 2 * std::hypot(s, c) / 44100;
}

// Each channel of a 3- to 8-channel file carries a tone of its own: its share in the left
// and right of the stereo result is the down-mix weight of that channel.
TEST(SampleLoad, MoreThanTwoChannelsAreMixedDownToStereo) {
  const double h = M_SQRT1_2;
  const std::vector<std::vector<double>> left = {
      {1, h, 0},          {1, 0, h, 0},           {1, h, 0, h, 0},
      {1, h, 0, h, 0, 0}, {1, h, 0, h, 0, .5, 0}, {1, h, 0, h, 0, h, 0, 0}};
  const std::vector<std::vector<double>> right = {
      {0, h, 1},          {0, 1, 0, h},           {0, h, 1, 0, h},
      {0, h, 1, 0, h, 0}, {0, h, 1, 0, h, .5, 0}, {0, h, 1, 0, h, 0, h, 0}};
  const unsigned frames = 44100 * 5 / 4;
  for (unsigned channels = 3; channels <= 8; ++channels) {
    SCOPED_TRACE(std::to_string(channels) + " channels");
    std::vector<float> signal(frames * channels);
    for (unsigned c = 0; c < channels; ++c) {
      std::vector<float> part = tone(frames, 200 + 110 * c, 44100, 0.2f);
      for (unsigned i = 0; i < frames; ++i) signal[i * channels + c] = part[i];
    }
    std::vector<unsigned char> bytes = encodeOgg(signal, channels, 44100);
    Sample sample;
    ASSERT_EQ(sample.loadBytes(bytes.data(), bytes.size(), 44100), EngineOk);
    ASSERT_EQ(sample.channels(), 2u);
    ASSERT_EQ(sample.frames(), frames);
    for (unsigned c = 0; c < channels; ++c) {
      EXPECT_NEAR(amplitudeAt(sample.channelData(0) + 4410, 200 + 110 * c) / 0.2,
                  left[channels - 3][c], 0.02)
          << "channel " << c << " on the left";
      EXPECT_NEAR(amplitudeAt(sample.channelData(1) + 4410, 200 + 110 * c) / 0.2,
                  right[channels - 3][c], 0.02)
          << "channel " << c << " on the right";
    }
  }
  std::vector<unsigned char> nine = encodeOgg(std::vector<float>(9 * 1000), 9, 44100);
  Sample sample;
  EXPECT_EQ(sample.loadBytes(nine.data(), nine.size(), 44100), TooManyChannels);
}

// Sections of a chained file, each a stream of its own layout and rate one after the other,
// come out one after the other, each converted from its own rate; the whole is stereo once
// one section is, a mono section then on both channels alike.
TEST(SampleLoad, AChainedFileIsConvertedSectionBySection) {
  struct Part {
    unsigned channels, rate;
    double hz;
  };
  struct {
    const char *what;
    std::vector<Part> parts;
    unsigned channels;
  } cases[] = {
      {"mono, stereo, mono", {{1, 44100, 441}, {2, 22050, 882}, {1, 48000, 1323}}, 2},
      {"stereo, then 6 channels", {{2, 44100, 441}, {6, 32000, 882}}, 2},
      {"mono at two rates", {{1, 16000, 441}, {1, 44100, 882}}, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes;
    int serial = 1;
    for (const Part &part : c.parts) {
      std::vector<float> mono = tone(part.rate / 5, part.hz, part.rate, 0.3f);  // 0.2 s
      std::vector<float> signal(mono.size() * part.channels);
      for (size_t i = 0; i < mono.size(); ++i)
        for (unsigned ch = 0; ch < part.channels; ++ch) signal[i * part.channels + ch] = mono[i];
      std::vector<unsigned char> stream = encodeOgg(signal, part.channels, part.rate, serial++);
      bytes.insert(bytes.end(), stream.begin(), stream.end());
    }
    Sample sample;
    ASSERT_EQ(sample.loadBytes(bytes.data(), bytes.size(), 44100), EngineOk);
    EXPECT_EQ(sample.channels(), c.channels);
    ASSERT_NEAR(sample.frames(), 8820.0 * c.parts.size(), 8);
    for (size_t k = 0; k < c.parts.size(); ++k) {
      for (unsigned ch = 0; ch < 2; ++ch) {
        const float *part = sample.channelData(ch) + 8820 * k;
        EXPECT_NEAR(measuredHz(part, 8820, 44100), c.parts[k].hz, 1) << "section " << k;
      }
    }
  }
}
