// verify.cpp - the finished video checked before it gets its name: ffmpeg can end well with
// a file it could not complete (a disk that filled up while it wrote: an MP4 without its
// index, a WebM cut short), so ffprobe counts the packets of each stream, and a file short
// of a frame or of its sound is never named.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "export.h"

// What ffprobe says of the file: "video,300\naudio,217\n", the packets read in each stream.
static std::string streamsOf(int output) {
  int said[2];
  if (pipe2(said, O_CLOEXEC) != 0) fail(1, "cannot set up a pipe to ffprobe: %s", strerror(errno));
  std::string words[] = {"ffprobe",       "-v",
                         "error",         "-count_packets",
                         "-show_entries", "stream=codec_type,nb_read_packets",
                         "-of",           "csv=p=0",
                         fdPath(output)};
  char *argv[sizeof words / sizeof words[0] + 1];
  for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) argv[i] = &words[i][0];
  argv[sizeof words / sizeof words[0]] = nullptr;
  const int stdio[3] = {-1, said[1], -1};
  pid_t probe = runProgram(argv, stdio, &output, 1);
  close(said[1]);
  std::string text;
  char bytes[512];
  for (ssize_t n; (n = read(said[0], bytes, sizeof bytes)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(bytes, (size_t)n);
  }
  close(said[0]);
  waitChild(probe);
  return text;
}

static int64_t packetsOf(const std::string &streams, const char *kind) {
  const std::string key = std::string(kind) + ",";
  for (size_t at = 0; at < streams.size();) {
    size_t end = streams.find('\n', at);
    if (end == std::string::npos) end = streams.size();
    if (streams.compare(at, key.size(), key) == 0)
      return strtoll(streams.c_str() + at + key.size(), nullptr, 10);
    at = end + 1;
  }
  return 0;
}

void checkVideo(const ExportRequest &request, int output, int64_t frameCount, int64_t soundFrames) {
  const std::string streams = streamsOf(output);
  const int64_t frames = packetsOf(streams, "video"), sounds = packetsOf(streams, "audio");
  // AAC codes 1024 samples a packet at the mix's rate, FLAC 4608, Opus 20 ms; the encoders'
  // priming adds one or two.
  const int64_t soundPackets = request.format == Mp4   ? soundFrames / 1024
                               : request.format == Mkv ? soundFrames / 4608
                                                       : soundFrames * 50 / mixRate;
  if (frames == frameCount && sounds >= soundPackets) return;
  failIfDiskFull();
  fail(1, "ffmpeg wrote an incomplete \"%s\": %lld of %lld frames, %lld of %lld sound packets",
       request.output, (long long)frames, (long long)frameCount, (long long)sounds,
       (long long)soundPackets);
}
