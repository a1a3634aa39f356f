// encoder.cpp - the ffmpeg processes: one per stretch of the picture (raw RGB frames on its
// standard input, the stretch encoded into a scratch file), one for the sound (raw stereo
// float on its standard input, encoded into a scratch file while the picture is drawn), and
// the one that joins the stretches and the sound as they are. Their messages go into a
// scratch file, for a one-line report of a failure.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "export.h"

static FILE *messages;

// Appends the words of a space-separated list.
static void addWords(std::vector<std::string> &args, const std::string &words) {
  size_t start = 0, end;
  do {
    end = words.find(' ', start);
    args.push_back(words.substr(start, end - start));
    start = end + 1;
  } while (end != std::string::npos);
}

// The argument vectors live until the next call (a process runs one ffmpeg at a time).
static std::vector<std::string> args;

static std::string *finish(int into) {
  addWords(args, "-fflags +bitexact -flags:v +bitexact -flags:a +bitexact");
  args.push_back(fdPath(into));
  args.push_back("");  // the end marker
  return args.data();
}

// The same settings for every stretch, so that the stretches join into one stream: x264's
// veryfast and VP9's real-time mode, each at the rate planEncoding chose; docs/performance.md
// has the measurements they were chosen by.
// One thread each, whatever the job count: the workers keep the cores busy, the encoders'
// own threads would add a fifth to a third to their work, and x264 with two or three
// threads gives different files from run to run.
std::string *stretchEncoderArguments(const ExportRequest &request, int into) {
  args.clear();
  addWords(args, "ffmpeg -hide_banner -loglevel error -y");
  // The input is described in full: nothing to probe.
  addWords(args, "-probesize 32 -analyzeduration 0 -f rawvideo -pix_fmt rgb24 -video_size 960x540");
  addWords(args, "-framerate " + std::to_string(request.fps) + " -i pipe:0 -map 0:v:0");
  // Converted and labelled as BT.709, so that players show the colours drawn.
  addWords(args,
           "-vf scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd+"
           "full_chroma_int,format=yuv420p -colorspace bt709 -color_primaries bt709 "
           "-color_trc bt709 -color_range tv");
  if (request.format == Mp4)
    addWords(args, "-c:v libx264 -preset veryfast");
  else
    addWords(args, "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1");
  addWords(args, videoRateWords(request));
  // NUT keeps the frame rate as its time base, so the stretches' times join exactly.
  addWords(args, "-threads 1 -f nut");
  return finish(into);
}

static const char *floatSamples() {
  return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "f32le" : "f32be";
}

// The sound in the output's own codec and container, so that the join copies it as it is.
std::string *soundEncoderArguments(const ExportRequest &request, int into) {
  args.clear();
  addWords(args, "ffmpeg -hide_banner -loglevel error -y");
  addWords(args, "-probesize 32 -analyzeduration 0 -f " + std::string(floatSamples()));
  addWords(args, "-ar " + std::to_string(mixRate) + " -ac 2 -i pipe:0 -map 0:a:0");
  if (request.format == Mp4)
    addWords(args, "-c:a aac " + audioRateWords(request) + " -f mp4");
  else
    addWords(args, "-c:a libopus " + audioRateWords(request) + " -f webm");
  return finish(into);
}

std::string *joinArguments(const ExportRequest &request, int sound, int into) {
  args.clear();
  addWords(args, "ffmpeg -hide_banner -loglevel error -y");
  // The list of stretches names them as /proc/self/fd/N, files of any protocol.
  addWords(args, "-f concat -safe 0 -protocol_whitelist file,pipe -i pipe:0");
  addWords(args, "-i " + fdPath(sound) + " -map 0:v:0 -map 1:a:0 -c copy");
  if (request.format == Mp4)
    addWords(args, "-movflags +faststart -f mp4");
  else
    addWords(args, "-f webm");
  return finish(into);
}

pid_t startEncoder(std::string *words, int input, const int *inherit, int count) {
  if (!messages) messages = tmpfile();
  if (!messages) fail(1, "cannot make a scratch file for ffmpeg's messages");
  if (ftruncate(fileno(messages), 0) != 0)
    fail(1, "cannot reuse the scratch file for ffmpeg's messages");
  rewind(messages);
  std::vector<char *> argv;
  for (; !words->empty(); ++words) argv.push_back(&(*words)[0]);
  argv.push_back(nullptr);
  const int stdio[3] = {input, -1, fileno(messages)};
  return runProgram(argv.data(), stdio, inherit, count);
}

std::string firstWords(FILE *said) {
  char line[512];
  rewind(said);
  while (fgets(line, sizeof line, said)) {
    line[strcspn(line, "\r\n")] = 0;
    if (line[strspn(line, " \t\f\v")]) return line;
  }
  return "";
}

void awaitEncoder(pid_t encoder, const char *what) {
  int status = waitChild(encoder);
  if (WIFSIGNALED(status))
    fail(1, "ffmpeg died of signal %d while encoding %s", WTERMSIG(status), what);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  failIfDiskFull();
  std::string reason = firstWords(messages);
  if (reason.empty())
    fail(1, "ffmpeg could not encode %s and gave no reason (status %d)", what, WEXITSTATUS(status));
  fail(1, "ffmpeg could not encode %s: %s", what, reason.c_str());
}
