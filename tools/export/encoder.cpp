// encoder.cpp - the ffmpeg processes: one per stretch of the picture (raw frames on its
// standard input, the stretch encoded into a scratch file), one for the sound (raw stereo
// samples on its standard input, encoded into a scratch file while the picture is drawn), and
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
  const bool rgb = request.format == Mkv;
  addWords(args, std::string("-probesize 32 -analyzeduration 0 -f rawvideo -pix_fmt ") +
                     (rgb ? "rgb24" : "yuv420p") + " -video_size 960x540");
  addWords(args, "-framerate " + std::to_string(request.fps) + " -i pipe:0 -map 0:v:0");
  if (rgb) {
    // Lossless: the RGB drawn, each frame whole in itself; the join labels its colours.
    addWords(args, "-pix_fmt bgr0 -c:v ffv1 -level 3 -g 1");
  } else {
    // Converted where drawn (toYuv420) and labelled as BT.709, so that players show the
    // colours drawn.
    addWords(args, "-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv");
    if (request.format == Mp4)
      addWords(args, "-c:v libx264 -preset veryfast");
    else
      addWords(args, "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1");
    addWords(args, videoRateWords(request));
  }
  // NUT keeps the frame rate as its time base, so the stretches' times join exactly.
  addWords(args, "-threads 1 -f nut");
  return finish(into);
}

// The sound in the output's own codec and container, so that the join copies it as it is.
std::string *soundEncoderArguments(const ExportRequest &request, int into) {
  args.clear();
  addWords(args, "ffmpeg -hide_banner -loglevel error -y");
  addWords(args, std::string("-probesize 32 -analyzeduration 0 -f ") +
                     (request.format == Mkv ? "s16le" : "f32le"));
  addWords(args, "-ar " + std::to_string(mixRate) + " -ac 2 -i pipe:0 -map 0:a:0");
  if (request.format == Mp4)
    addWords(args, "-c:a aac " + audioRateWords(request) + " -f mp4");
  else if (request.format == Mkv)
    addWords(args, "-c:a flac -f flac");
  else
    addWords(args, "-c:a libopus " + audioRateWords(request) + " -f webm");
  return finish(into);
}

std::string *joinArguments(const ExportRequest &request, int sound, int captions, int into) {
  args.clear();
  addWords(args, "ffmpeg -hide_banner -loglevel error -y");
  // The list of stretches names them as /proc/self/fd/N, files of any protocol.
  addWords(args, "-f concat -safe 0 -protocol_whitelist file,pipe -i pipe:0");
  addWords(args, "-i " + fdPath(sound));
  addWords(args, "-f " + std::string(captionFormat(request)) + " -i " + fdPath(captions));
  addWords(args, "-map 0:v:0 -map 1:a:0 -map 2:s:0 -c copy");
  args.push_back("-metadata");
  args.push_back("title=" + greetingTitle());  // one argument, whatever spaces it holds
  if (request.format == Mp4)
    addWords(args, "-c:s mov_text -movflags +faststart -f mp4");
  else if (request.format == Mkv)
    // RGB (so no matrix) in BT.709's primaries and transfer, at full range.
    addWords(args,
             "-color_primaries bt709 -color_trc bt709 -colorspace rgb -color_range pc -f matroska");
  else
    // VP9 carries only the colour matrix: the transfer and primaries are the container's to
    // tell. The index goes before the media, so that a player seeks at once.
    addWords(args, "-color_trc bt709 -color_primaries bt709 -cues_to_front 1 -f webm");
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
