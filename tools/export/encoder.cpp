// encoder.cpp - the ffmpeg process (raw RGB frames on its standard input, raw stereo float
// on descriptor 3, its messages into a scratch file, the video into the partial file) and
// the sound process that feeds descriptor 3.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "export.h"

extern char **environ;

static pid_t encoder, sound;
static int videoPipe = -1;
static FILE *messages;
static std::string outputName;

// Appends the words of a space-separated list.
static void addWords(std::vector<std::string> &args, const std::string &words) {
  size_t start = 0, end;
  do {
    end = words.find(' ', start);
    args.push_back(words.substr(start, end - start));
    start = end + 1;
  } while (end != std::string::npos);
}

// The same settings every time, and no version strings in the file: two exports with the
// same arguments decode to the same frames and samples.
static std::vector<std::string> encoderArguments(const ExportRequest &request) {
  std::vector<std::string> args;
  const std::string fps = std::to_string(request.fps), rate = std::to_string(mixRate);
  const char *floats = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "f32le" : "f32be";
  addWords(args, "ffmpeg -hide_banner -loglevel error -y");
  // Both inputs are described in full: nothing to probe.
  addWords(args, "-probesize 32 -analyzeduration 0 -f rawvideo -pix_fmt rgb24 -video_size 960x540");
  addWords(args, "-framerate " + fps + " -i pipe:0");
  addWords(args, "-probesize 32 -analyzeduration 0 -f " + std::string(floats));
  addWords(args, "-ar " + rate + " -ac 2 -i pipe:3");
  addWords(args, "-map 0:v:0 -map 1:a:0");
  // Converted and labelled as BT.709, so that players show the colours drawn.
  addWords(args,
           "-vf scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd+"
           "full_chroma_int,format=yuv420p -colorspace bt709 -color_primaries bt709 "
           "-color_trc bt709 -color_range tv");
  if (request.format == Mp4)
    addWords(args,
             "-c:v libx264 -preset medium -crf 18 -c:a aac -b:a 192k "
             "-movflags +faststart -f mp4");
  else
    addWords(args,
             "-c:v libvpx-vp9 -crf 30 -b:v 0 -deadline good -cpu-used 4 -row-mt 1 "
             "-c:a libopus -b:a 160k -f webm");
  addWords(args, "-threads 4 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact");
  args.push_back(partialPath());
  return args;
}

// The first line ffmpeg wrote, for the one-line report of its failure.
static std::string firstMessage() {
  char line[512];
  rewind(messages);
  while (fgets(line, sizeof line, messages)) {
    line[strcspn(line, "\r\n")] = 0;
    if (line[0]) return line;
  }
  return "no message";
}

bool writeAll(int fd, const void *data, size_t size) {
  const uint8_t *at = static_cast<const uint8_t *>(data);
  while (size > 0) {
    ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= (size_t)n;
  }
  return true;
}

static int waitFor(pid_t pid, Helper which) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  noteHelper(which, 0);
  return status;
}

// Ends the video, waits for both helpers and reports anything but a clean finish of both
// with a non-empty file.
static void awaitEncoder() {
  if (videoPipe >= 0) close(videoPipe);
  videoPipe = -1;
  int soundStatus = waitFor(sound, SoundHelper);
  int status = waitFor(encoder, EncoderHelper);
  if (WIFSIGNALED(status))
    fail(1, "ffmpeg died of signal %d while encoding \"%s\"", WTERMSIG(status), outputName.c_str());
  struct stat st;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || stat(partialPath(), &st) != 0 ||
      st.st_size == 0)
    fail(1, "ffmpeg could not encode \"%s\": %s", outputName.c_str(), firstMessage().c_str());
  if (!WIFEXITED(soundStatus) || WEXITSTATUS(soundStatus) != 0)
    fail(1, "the sound of \"%s\" could not be handed to ffmpeg", outputName.c_str());
}

void startEncoder(const ExportRequest &request, bool (*writeSound)(int fd)) {
  outputName = request.output;
  // A writer whose reader has gone gets EPIPE instead of being killed.
  signal(SIGPIPE, SIG_IGN);
  // Descriptors 0 to 2 open, so that none of ours lands on a number ffmpeg is given.
  for (int fd = 0; fd < 3; ++fd)
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", O_RDWR);
  int video[2], audio[2];
  messages = tmpfile();
  if (!messages || pipe2(video, O_CLOEXEC) || pipe2(audio, O_CLOEXEC))
    fail(1, "cannot set up the pipes to ffmpeg: %s", strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, video[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(messages), 2);
  posix_spawn_file_actions_adddup2(&actions, audio[0], 3);
  // A group of its own: a Ctrl-C at the terminal reaches only us, and we end ffmpeg.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<std::string> args = encoderArguments(request);
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int err = posix_spawnp(&encoder, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(video[0]);
  close(audio[0]);
  if (err) fail(1, "cannot run ffmpeg (%s): install Debian's ffmpeg package", strerror(err));
  noteHelper(EncoderHelper, encoder);

  sound = fork();
  if (sound < 0) fail(1, "cannot start the sound process: %s", strerror(errno));
  if (sound == 0) {
    defaultSignals();
    close(video[1]);
    _exit(writeSound(audio[1]) ? 0 : 1);
  }
  noteHelper(SoundHelper, sound);
  close(audio[1]);
  videoPipe = video[1];
}

void sendFrame(const uint8_t *rgb) {
  // Only a failed ffmpeg stops reading: its report follows.
  if (!writeAll(videoPipe, rgb, (size_t)frameWidth * frameHeight * 3)) awaitEncoder();
}

void finishEncoder() { awaitEncoder(); }
