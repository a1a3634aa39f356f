// encoder.cpp - the ffmpeg process: raw RGB frames on its standard input, raw stereo float
// on descriptor 3, its messages into a scratch file, the video into the partial file.
#include <fcntl.h>
#include <poll.h>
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

static pid_t encoder = -1;
static int videoPipe = -1, audioPipe = -1;
static FILE *messages;
static std::string outputName;
// Mixed sound not yet taken by ffmpeg; audioSent bytes of it are gone already.
static std::vector<uint8_t> audioQueue;
static size_t audioSent;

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
  // Both inputs are described in full, so ffmpeg need not read ahead to probe them: a probe
  // of one pipe that waited for data queued behind the other would stall both.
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

static void closePipes() {
  if (videoPipe >= 0) close(videoPipe);
  if (audioPipe >= 0) close(audioPipe);
  videoPipe = audioPipe = -1;
}

// Waits for ffmpeg to end and reports anything but a clean finish with a non-empty file.
static void awaitEncoder(bool fed) {
  closePipes();
  int status = 0;
  while (waitpid(encoder, &status, 0) < 0 && errno == EINTR) {
  }
  noteEncoderProcess(0);
  bool ok = fed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (ok) {
    struct stat st;
    ok = stat(partialPath(), &st) == 0 && st.st_size > 0;
  }
  if (!ok) {
    if (WIFSIGNALED(status))
      fail(1, "ffmpeg died of signal %d while encoding \"%s\"", WTERMSIG(status),
           outputName.c_str());
    fail(1, "ffmpeg could not encode \"%s\": %s", outputName.c_str(), firstMessage().c_str());
  }
}

void startEncoder(const ExportRequest &request) {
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
  // Our ends never block: sendFrame waits on both pipes at once instead.
  fcntl(video[1], F_SETFL, O_NONBLOCK);
  fcntl(audio[1], F_SETFL, O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, video[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(messages), 2);
  posix_spawn_file_actions_adddup2(&actions, audio[0], 3);
  std::vector<std::string> args = encoderArguments(request);
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  // A group of its own: a Ctrl-C at the terminal reaches only us, and we end ffmpeg.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  int err = posix_spawnp(&encoder, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(video[0]);
  close(audio[0]);
  videoPipe = video[1];
  audioPipe = audio[1];
  if (err) {
    closePipes();
    fail(1, "cannot run ffmpeg (%s): install Debian's ffmpeg package", strerror(err));
  }
  noteEncoderProcess(encoder);
}

void queueAudio(const float *interleavedStereo, size_t frames) {
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(interleavedStereo);
  audioQueue.insert(audioQueue.end(), bytes, bytes + frames * 2 * sizeof(float));
}

// Writes `size` bytes of video and, alongside, as much queued sound as ffmpeg takes, so that
// neither stream can hold up the other; with drainAudio, goes on until the sound is out too.
// False when ffmpeg stopped reading.
static bool pump(const uint8_t *video, size_t size, bool drainAudio) {
  size_t videoSent = 0;
  for (;;) {
    bool wantVideo = videoSent < size;
    bool wantAudio = audioSent < audioQueue.size();
    if (!wantVideo && !(drainAudio && wantAudio)) break;
    pollfd fds[2] = {{wantVideo ? videoPipe : -1, POLLOUT, 0},
                     {wantAudio ? audioPipe : -1, POLLOUT, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents & (POLLERR | POLLHUP)) return false;
      if (!(fds[i].revents & POLLOUT)) continue;
      const uint8_t *from = i == 0 ? video + videoSent : audioQueue.data() + audioSent;
      size_t left = i == 0 ? size - videoSent : audioQueue.size() - audioSent;
      ssize_t n = write(fds[i].fd, from, left);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (n > 0) (i == 0 ? videoSent : audioSent) += (size_t)n;
    }
  }
  if (audioSent == audioQueue.size()) {
    audioQueue.clear();
    audioSent = 0;
  }
  return true;
}

void sendFrame(const uint8_t *rgb) {
  if (!pump(rgb, (size_t)frameWidth * frameHeight * 3, false)) awaitEncoder(false);
}

void finishEncoder() {
  // The end of the video first: ffmpeg may want it before it takes the last of the sound.
  close(videoPipe);
  videoPipe = -1;
  awaitEncoder(pump(nullptr, 0, true));
}
