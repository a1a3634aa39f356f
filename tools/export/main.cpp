// main.cpp - ruvo-export: the piece rendered into a video or a sound file by the program's
// own world, drawing and audio engine, frame by frame and tick by tick.
//
// A video is drawn in stretches of a few seconds: worker processes take them in turn, each
// running the world up to its stretch and drawing and encoding that stretch into a scratch
// file of its own. The stretches never depend on the number of workers, so neither does
// the file. Meanwhile a sound process mixes the whole piece once, in order, and has it
// encoded into a scratch file of its own; a last ffmpeg joins the stretches and the sound
// as they are, with the captions that a short-lived process timed by running the world
// before them.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "batch.h"
#include "export.h"
#include "sim.h"

// Stretches of at least 4 s (about the usual distance of x264's key frames), at most 512
// of them, so that their scratch files stay within the usual limit of open files. A piece
// longer than a minute ends in stretches of a second over about its last 30 s, so that the
// workers run out of work nearly together.
constexpr int32_t shortestStretchSeconds = 4, mostStretches = 512;
constexpr int32_t longPieceSeconds = 60, tailSeconds = 30;

// The first frame of each stretch, then the frame count.
static std::vector<int64_t> stretchStarts(int64_t frameCount, int64_t seconds, int32_t fps) {
  const int64_t stretchFrames =
      (int64_t)fps *
      std::max<int64_t>(shortestStretchSeconds, (seconds + mostStretches - 1) / mostStretches);
  const int64_t tail =
      seconds > longPieceSeconds ? frameCount - (int64_t)tailSeconds * fps : frameCount;
  std::vector<int64_t> starts;
  for (int64_t f = 0; f < frameCount; f += f < tail ? stretchFrames : fps) starts.push_back(f);
  starts.push_back(frameCount);
  return starts;
}

static pid_t sound;  // 0 once it has ended well

// Ends the export unless a helper of ours ended well (a failed one has said why).
static void endUnlessWell(int status, const char *who) {
  if (WIFSIGNALED(status)) fail(1, "%s died of signal %d", who, WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) quit(1);
}

// Counts the frames the workers report, and ends the export at the first worker, or the
// sound, that fails (each has said why). Returns when every worker is done.
static void followWorkers(const ExportRequest &request, int progress, int64_t frameCount,
                          int workers) {
  startProgress("frames", encodingSummary(request));
  int64_t done = 0;
  char bytes[4096];
  for (bool open = true; workers > 0;) {
    if (open) {
      ssize_t n = read(progress, bytes, sizeof bytes);
      if (n < 0 && errno != EINTR) fail(1, "lost the workers' progress: %s", strerror(errno));
      if (n > 0) showProgress(done += n, frameCount);
      open = n != 0;
    }
    // While frames come in, whoever has ended; once they stop, each worker in turn.
    int status;
    for (pid_t pid; (pid = reapChild(&status, !open)) > 0;) {
      endUnlessWell(status, pid == sound ? "the sound process" : "a drawing process");
      if (pid == sound)
        sound = 0;
      else if (--workers == 0)
        break;
    }
  }
  if (done != frameCount)
    fail(1, "the workers drew %lld frames of %lld", (long long)done, (long long)frameCount);
}

// Whole frames covering the length asked for.
static int64_t frameCountOf(const ExportRequest &request) {
  return ((int64_t)request.durationMs * request.fps + 999) / 1000;
}

static std::vector<int64_t> stretchesOf(const ExportRequest &request) {
  return stretchStarts(frameCountOf(request), (request.durationMs + 999) / 1000, request.fps);
}

static void exportVideo(const ExportRequest &request, int output) {
  // The sound of exactly the frames.
  const int64_t frameCount = frameCountOf(request);
  const int64_t soundFrames = (frameCount * mixRate + request.fps / 2) / request.fps;
  const std::vector<int64_t> starts = stretchesOf(request);
  const int stretchCount = (int)starts.size() - 1;
  std::vector<int> stretchFiles(stretchCount);
  for (int &fd : stretchFiles) fd = scratchFile();

  void *shared =
      mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  int progress[2];
  if (shared == MAP_FAILED || pipe2(progress, O_CLOEXEC))
    fail(1, "cannot set up the helpers: %s", strerror(errno));
  shareFailures();
  shareProgressLine();
  const int jobs = prepareDrawing(request.jobs);

  // Every process starts from the same world, before its first tick.
  setupRamps();
  const int captionFile = scratchFile();
  const pid_t captions = startChild();
  if (captions == 0) {
    writeCaptions(request, frameCount, captionFile);
    quit(0);
  }
  endUnlessWell(waitChild(captions), "the caption process");
  const int soundFile = scratchFile();
  sound = startChild();
  if (sound == 0) {
    close(progress[0]);
    close(progress[1]);
    encodeSound(request, soundFrames, soundFile);
    quit(0);
  }
  const int workers = std::min<int>(jobs, stretchCount);
  for (int w = 0; w < workers; ++w)
    if (startChild() == 0) {
      close(progress[0]);
      drawStretches(request, starts.data(), stretchCount, stretchFiles.data(),
                    static_cast<int *>(shared), progress[1]);
      quit(0);
    }
  close(progress[1]);
  followWorkers(request, progress[0], frameCount, workers);
  if (sound) endUnlessWell(waitChild(sound), "the sound process");

  // The stretches, in order, each as long as its frames (whole seconds: only the last one
  // can end within a second), as the join's list.
  std::string list;
  for (int i = 0; i < stretchCount; ++i) {
    const int64_t frames = starts[i + 1] - starts[i];
    list += "file 'file:" + fdPath(stretchFiles[i]) + "'\n";
    list += "duration " + std::to_string((frames + request.fps - 1) / request.fps) + "\n";
  }
  int listPipe[2];
  if (pipe2(listPipe, O_CLOEXEC)) fail(1, "cannot set up a pipe to ffmpeg: %s", strerror(errno));
  std::vector<int> inherit(stretchFiles);
  inherit.push_back(soundFile);
  inherit.push_back(captionFile);
  inherit.push_back(output);
  pid_t join = startEncoder(joinArguments(request, soundFile, captionFile, output), listPipe[0],
                            inherit.data(), (int)inherit.size());
  close(listPipe[0]);
  writeAll(listPipe[1], list.data(), list.size());
  close(listPipe[1]);
  awaitEncoder(join, ("\"" + std::string(request.output) + "\"").c_str());
  checkVideo(request, output, frameCount, soundFrames);
  struct stat st;
  if (fstat(output, &st) != 0) failWriting();
  // The rates planned hold the size in the worst case; should an encoder have missed its
  // rate, the file is not given a name.
  if (request.maxBytes && st.st_size > request.maxBytes)
    fail(1, "the video came out at %lld bytes, over --max-size %lld: give a smaller one",
         (long long)st.st_size, (long long)request.maxBytes);
}

int main(int argc, char **argv) {
  if (batchAsked(argc, argv)) runBatch(argc, argv);
  ExportRequest request = readCommandLine(argc, argv);
  std::string output = absolutePath(request.output);
  request.output = output.c_str();
  if (request.format != Wav)
    planEncoding(request, frameCountOf(request), (int)stretchesOf(request).size() - 1);
  enterDataFolder();
  int fd = reserveOutput(request.output);
  if (request.maxBytes) checkRoom(request);
  if (request.format == Wav) {
    // The length asked for, to the sample.
    const int64_t soundFrames = ((int64_t)request.durationMs * mixRate + 500) / 1000;
    setupRamps();
    if (!writeWav(fd, soundFrames, request.floatWav)) failWriting();
  } else {
    exportVideo(request, fd);
  }
  commitOutput();
  return 0;
}
