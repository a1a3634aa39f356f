// cmdline.cpp - ruvo-export [--greeting FILE] [--seconds S] [--fps F] [--jobs N] [--float]
// OUTPUT, read and checked before any work.
#include <sched.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export.h"
#include "process.h"
#include "sim.h"

#define USAGE                                                                          \
  "usage: ruvo-export [--greeting FILE] [--seconds S] [--fps F] [--jobs N] [--float] " \
  "OUTPUT.mp4|.webm|.wav"

// The default length: the intro, one whole pass of the greeting and a few seconds for the
// reverb to die away (580.5 s for the built-in greeting).
constexpr int32_t introMs = 10000, tailMs = 3000;
constexpr int32_t maxDurationMs = 86400 * 1000;
// Frame k is drawn at round(k * 1000 / F) ms; more than 1000 frames a second would repeat
// times.
constexpr int32_t maxFps = 1000;
// A WAV file counts its bytes in 32 bits: 16-bit stereo at 44100 Hz fills that in 6.7 hours,
// float in 3.4.
constexpr int64_t maxWavBytes = 0xffffffffLL - 64;

static const char help[] = USAGE
    "\n"
    "Renders the greeting, picture and sound, into a video file, or its sound alone into a\n"
    "WAV file. It reads snd/ and img/ from the working folder when they are there, else\n"
    "from its build or installation folder; OUTPUT is taken relative to the working folder.\n"
    "A video needs a display (a hidden window is drawn into) and ffmpeg; a WAV file needs\n"
    "neither.\n"
    "  --greeting FILE  the text that falls instead of the built-in greeting: UTF-8 in the\n"
    "                   letters and signs of code page 1252; - reads standard input\n"
    "  --seconds S      length in seconds (default: the intro, one pass of the text and a\n"
    "                   tail; 580.5 for the built-in greeting)\n"
    "  --fps F          frames per second, 1 to 1000 (default 60)\n"
    "  --jobs N         parts of the piece drawn and encoded side by side, 1 to 256\n"
    "                   (default: the number of processors)\n"
    "  --float          a .wav of 32-bit float samples instead of 16-bit ones\n"
    "  OUTPUT           .mp4 (H.264 + AAC), .webm (VP9 + Opus) or .wav (the sound alone,\n"
    "                   44100 Hz stereo; no display needed)\n";

static int32_t readSeconds(const char *text) {
  char *end;
  errno = 0;
  double seconds = strtod(text, &end);
  double ms = std::round(seconds * 1000);
  if (end == text || *end || errno || !(ms >= 1 && ms <= maxDurationMs))
    fail(2, "--seconds wants a number of seconds above 0 and up to 86400, not \"%s\"", text);
  return (int32_t)ms;
}

static int32_t readWhole(const char *option, const char *text, long top, const char *what) {
  char *end;
  errno = 0;
  long n = strtol(text, &end, 10);
  if (end == text || *end || errno || n < 1 || n > top)
    fail(2, "%s wants a whole number of %s from 1 to %ld, not \"%s\"", option, what, top, text);
  return (int32_t)n;
}

static OutputFormat formatOf(const char *output) {
  // cppcheck-suppress nullPointerRedundantCheck ; fail() never returns (cppcheck misses it)
  const char *slash = strrchr(output, '/');
  const char *dot = strrchr(slash ? slash + 1 : output, '.');
  if (dot && !strcasecmp(dot, ".mp4")) return Mp4;
  if (dot && !strcasecmp(dot, ".webm")) return WebM;
  if (dot && !strcasecmp(dot, ".wav")) return Wav;
  fail(2, "cannot tell the format of \"%s\": the name must end in .mp4, .webm or .wav", output);
}

int processorCount() {
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) == 0) return std::max(1, CPU_COUNT(&usable));
  return (int)std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

// Takes "--greeting FILE" out of argv, wherever it stands, and makes FILE the greeting
// first: the default length depends on it. Returns the new argc.
static int readGreetingOption(int argc, char **argv) {
  programName = "ruvo-export";
  const char *greeting = nullptr;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--greeting") != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    if (i + 1 == argc) refuseOption(':', argv);
    noteGreetingOption(&greeting, argv[++i]);
  }
  argv[kept] = nullptr;
  takeGreeting(greeting);
  return kept;
}

ExportRequest readCommandLine(int argc, char **argv) {
  argc = readGreetingOption(argc, argv);
  ExportRequest request{introMs + greetingPassTicks() * 10 + tailMs, 60,    Mp4,
                        std::min(processorCount(), maxJobs),         false, nullptr};
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    bool seconds = !strcmp(arg, "--seconds"), fps = !strcmp(arg, "--fps");
    bool jobCount = !strcmp(arg, "--jobs");
    if (seconds || fps || jobCount) {
      if (i + 1 == argc) fail(2, "%s wants a value (" USAGE ")", arg);
      const char *value = argv[++i];
      if (seconds)
        request.durationMs = readSeconds(value);
      else if (fps)
        request.fps = readWhole(arg, value, maxFps, "frames per second");
      else
        request.jobs = readWhole(arg, value, maxJobs, "jobs");
    } else if (!strcmp(arg, "--float")) {
      request.floatWav = true;
    } else if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
      fputs(help, stdout);
      exit(0);
    } else if (arg[0] == '-' && arg[1]) {
      fail(2, "unknown option \"%s\" (" USAGE ")", arg);
    } else if (request.output) {
      fail(2, "one OUTPUT only, got \"%s\" and \"%s\"", request.output, arg);
    } else {
      request.output = arg;
    }
  }
  if (!request.output) fail(2, "no OUTPUT given (" USAGE ")");
  request.format = formatOf(request.output);
  if (request.floatWav && request.format != Wav)
    fail(2, "--float is for a .wav OUTPUT only, not \"%s\"", request.output);
  int64_t sampleBytes = request.floatWav ? 8 : 4;
  if (request.format == Wav &&
      (int64_t)request.durationMs * mixRate / 1000 * sampleBytes > maxWavBytes)
    fail(2, "a WAV file holds at most %lld s of this sound; --seconds %g is too long",
         (long long)(maxWavBytes / sampleBytes / mixRate), request.durationMs / 1000.0);
  return request;
}
