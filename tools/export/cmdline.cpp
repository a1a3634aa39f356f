// cmdline.cpp - ruvo-export [--greeting FILE] [--seconds S] [--fps F] [--jobs N]
// [--max-size SIZE] [--draw cpu|gl] [--float] OUTPUT, read with getopt_long and checked
// before any work.
#include <getopt.h>
#include <sched.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buildinfo.h"
#include "export.h"
#include "greetingfile.h"
#include "process.h"
#include "sim.h"

// Turns argv into a checked ExportRequest; the first value or combination that does not fit ends
// the process through fail() with status 2. One pass over the options stores each value as it is
// met, and whatever depends on two of them waits until OUTPUT has given the format. The steps
// after that are ordered: handing over the drawing, loading the greeting, working out a default
// length from it, then holding a WAV to its size limit. USAGE is a macro so that it can be pasted
// into the help and into fail()'s format strings, so it must hold no percent sign.
#define USAGE                                                                \
  "usage: ruvo-export [--greeting FILE] [--seconds S] [--fps F] [--jobs N] " \
  "[--max-size SIZE] [--draw cpu|gl] [--float] OUTPUT.mp4|.webm|.mkv|.wav"

// The default length: the intro, one whole pass of the greeting and a few seconds for the
// reverb to die away (580.5 s for the built-in greeting).
constexpr int32_t introMs = 10000, tailMs = 3000;
// 86,400,000 ms, which fits the int32_t that holds every duration here.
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
    "WAV file. It reads snd/ and img/ from the working folder when they hold the program's\n"
    "files, else from its build or installation folder; OUTPUT is taken relative to the\n"
    "working folder. A video needs ffmpeg; it is drawn on the processor, with no display\n"
    "or GL driver needed. A WAV file needs neither.\n"
    "  --greeting FILE  the text that falls instead of the built-in greeting: UTF-8 text in\n"
    "                   any script, one disc per character; - reads standard input\n"
    "  --seconds S      length in seconds, 0.001 to 86400 (default: the intro, one pass of\n"
    "                   the text and a tail; 580.5 for the built-in greeting)\n"
    "  --fps F          frames per second, 1 to 1000 (default 60)\n"
    "  --jobs N         parts of the piece drawn and encoded side by side, 1 to 256\n"
    "                   (default: the number of processors)\n"
    "  --max-size SIZE  a video no larger than SIZE bytes, as good as fits: 25M, 100M,\n"
    "                   1.5G (k, M, G: powers of 1000)\n"
    "  --draw cpu|gl    how the picture is drawn: cpu (the default) by the program itself,\n"
    "                   or gl through the system's OpenGL driver, off the screen (its EGL)\n"
    "                   or on an X display\n"
    "  --float          a .wav of 32-bit float samples instead of 16-bit ones\n"
    "  --version        the program's version\n"
    "  OUTPUT           .mp4 (H.264 + AAC), .webm (VP9 + Opus), .mkv (lossless: FFV1 RGB +\n"
    "                   FLAC, for editing further) or .wav (the sound alone, 44100 Hz\n"
    "                   stereo); -- before it when it begins with -\n"
    "  --batch LIST.csv one greeting for each row of a list, into FOLDER: see\n"
    "                   ruvo-export --batch --help\n";

bool parseSeconds(const char *text, int32_t *ms) {
  char *end;
  errno = 0;
  double seconds = strtod(text, &end);
  // Refuses text with no number, text after it ("5s") and values strtod cannot represent. The
  // range is tested as a negated "inside" so that NaN, for which every comparison is false, is
  // refused too. *ms is written only on success.
  if (end == text || *end || errno || !(seconds >= 0.001 && seconds <= maxDurationMs / 1000.0))
    return false;
  *ms = (int32_t)std::round(seconds * 1000);
  return true;
}

int32_t readSeconds(const char *text) {
  int32_t ms;
  if (!parseSeconds(text, &ms))
    fail(2, "--seconds wants a number of seconds from 0.001 to 86400, not \"%s\"", text);
  return ms;
}

// `top` must fit an int32_t, since the result is narrowed after the range check. Text left over
// after the digits is refused, so "8x" and "2.5" fail rather than being cut to 8 and 2.
int32_t readWhole(const char *option, const char *text, long top, const char *what) {
  char *end;
  errno = 0;
  long n = strtol(text, &end, 10);
  if (end == text || *end || errno || n < 1 || n > top)
    fail(2, "%s wants a whole number of %s from 1 to %ld, not \"%s\"", option, what, top, text);
  return (int32_t)n;
}

// "25M", "1.5G", "800k" or a number of bytes; powers of 1000, as mail and messenger limits
// are given.
int64_t readSize(const char *text) {
  char *end;
  errno = 0;
  double n = strtod(text, &end);
  double unit = 1;
  // A suffix counts only as the very last character: "25MB" leaves `end` on the M and is refused
  // below. *end is tested first because strchr would also find the terminating zero.
  if (*end && !end[1] && strchr("kKmMgG", *end)) {
    unit = *end == 'k' || *end == 'K' ? 1e3 : *end == 'm' || *end == 'M' ? 1e6 : 1e9;
    ++end;
  }
  double bytes = n * unit;
  // "1.5G" gives 1.5 * 1e9 = 1500000000 bytes. A lone "k" has moved `end` past `text`, but its
  // number is 0, so the lower bound refuses it. The bounds are checked before the cast, which
  // therefore cannot overflow.
  if (end == text || *end || errno || !(bytes >= 1 && bytes <= 1e15))
    fail(2, "--max-size wants a size such as 25M, 100M or 1.5G, not \"%s\"", text);
  return (int64_t)bytes;
}

static OutputFormat formatOf(const char *output) {
  // cppcheck-suppress nullPointerRedundantCheck ; fail() never returns (cppcheck misses it)
  const char *slash = strrchr(output, '/');
  // The dot is looked for after the last slash only, so "clips.mp4/out" has no ending rather than
  // a folder's.
  const char *dot = strrchr(slash ? slash + 1 : output, '.');
  if (dot && !strcasecmp(dot, ".mp4")) return Mp4;
  if (dot && !strcasecmp(dot, ".webm")) return WebM;
  if (dot && !strcasecmp(dot, ".mkv")) return Mkv;
  if (dot && !strcasecmp(dot, ".wav")) return Wav;
  fail(2, "cannot tell the format of \"%s\": the name must end in .mp4, .webm, .mkv or .wav",
       output);
}

int processorCount() {
  cpu_set_t usable;
  // Counts the processors this process may run on, which taskset or a container can make fewer
  // than the machine has. If the call fails, the number online is used, and never less than 1.
  if (sched_getaffinity(0, sizeof usable, &usable) == 0) return std::max(1, CPU_COUNT(&usable));
  return (int)std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

// Starting at 256 keeps these values clear of every character getopt_long can return, such as 'h',
// ':' and '?'.
enum { seconds = 256, fps, jobs, maxSize, floatWav, greeting, draw, version };
static const option options[] = {{"seconds", required_argument, nullptr, seconds},
                                 {"fps", required_argument, nullptr, fps},
                                 {"jobs", required_argument, nullptr, jobs},
                                 {"max-size", required_argument, nullptr, maxSize},
                                 {"float", no_argument, nullptr, floatWav},
                                 {"greeting", required_argument, nullptr, greeting},
                                 {"draw", required_argument, nullptr, draw},
                                 {"version", no_argument, nullptr, version},
                                 {"help", no_argument, nullptr, 'h'},
                                 {nullptr, 0, nullptr, 0}};

// The one-line check of a WAV's length: the limit is named by what set the length.
static void checkWavLength(const ExportRequest &request, bool lengthGiven) {
  // Bytes for one moment of stereo: two channels of 4 bytes as float, or of 2 bytes as 16-bit.
  const int64_t sampleBytes = request.floatWav ? 8 : 4;
  // Widened before multiplying: a day's 86400000 ms times 44100 is far beyond 32 bits.
  if ((int64_t)request.durationMs * mixRate / 1000 * sampleBytes <= maxWavBytes) return;
  // Rounded down to whole seconds: 24347 for 16-bit samples, 12173 for float.
  const long long most = (long long)(maxWavBytes / sampleBytes / mixRate);
  if (lengthGiven)
    fail(2, "a WAV file holds at most %lld s of this sound; --seconds %g is too long", most,
         request.durationMs / 1000.0);
  fail(2,
       "a WAV file holds at most %lld s of this sound, and the greeting lasts %g s: give "
       "a shorter --seconds",
       most, request.durationMs / 1000.0);
}

ExportRequest readCommandLine(int argc, char **argv) {
  // The values are in the struct's field order. Duration 0 and Mp4 only hold the place until the
  // length and OUTPUT's ending are known; the job count is capped because a machine may have more
  // than maxJobs processors.
  ExportRequest request{0, 60, Mp4,       std::min(processorCount(), maxJobs), false, 0, nullptr,
                        0, 0,  CpuDrawing};
  const char *greetingPath = nullptr;
  bool lengthGiven = false, drawingGiven = false;
  // getopt_long prints nothing itself, and the leading colon in ":h" makes it return ':' for a
  // missing value, apart from an unknown option, so each gets its own one-line message.
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, ":h", options, nullptr)) != -1;) {
    // The word just read, as the user typed it. It names the option only in the two error cases;
    // after "--fps 25" it is the 25.
    const char *name = argv[optind - 1];
    switch (c) {
      case seconds:
        request.durationMs = readSeconds(optarg);
        lengthGiven = true;
        break;
      case fps:
        request.fps = readWhole("--fps", optarg, maxFps, "frames per second");
        break;
      case jobs:
        request.jobs = readWhole("--jobs", optarg, maxJobs, "jobs");
        break;
      case maxSize:
        request.maxBytes = readSize(optarg);
        // Points into argv, as request.output does, so argv must outlive the request.
        request.maxSizeText = optarg;
        break;
      case floatWav:
        request.floatWav = true;
        break;
      case greeting:
        // Other options given twice simply take the last value.
        if (greetingPath) fail(2, "one --greeting only");
        greetingPath = optarg;
        break;
      case draw:
        if (strcmp(optarg, "cpu") != 0 && strcmp(optarg, "gl") != 0)
          fail(2, "--draw wants cpu or gl, not \"%s\"", optarg);
        request.drawing = strcmp(optarg, "gl") == 0 ? GlDrawing : CpuDrawing;
        drawingGiven = true;
        break;
      case version:
        requireStandardOutput();
        printf("ruvo-export %s\n", RUVO_VERSION);
        // Must come before quit(), so that a failed write ends in an error instead of status 0.
        // quit() does not return, so no case falls through.
        finishStandardOutput();
        quit(0);
      case 'h':
        requireStandardOutput();
        fputs(help, stdout);
        finishStandardOutput();
        quit(0);
      case ':':
        fail(2, "%s wants a value (" USAGE ")", name);
      default:
        fail(2, "unknown option \"%s\" (" USAGE ")", name);
    }
  }
  // getopt_long has moved the words that are not options to the end of argv, so OUTPUT may stand
  // before, between or after the options.
  if (optind == argc) fail(2, "no OUTPUT given (" USAGE ")");
  if (optind + 1 < argc)
    fail(2, "one OUTPUT only, got \"%s\" and \"%s\"", argv[optind], argv[optind + 1]);
  request.output = argv[optind];
  request.format = formatOf(request.output);
  if (request.floatWav && request.format != Wav)
    fail(2, "--float is for a .wav OUTPUT only, not \"%s\"", request.output);
  // 0 can stand for "not given" because readSize accepts nothing below 1 byte.
  if (request.maxBytes && request.format == Wav)
    fail(2, "--max-size is for a video, not \"%s\"", request.output);
  if (request.maxBytes && request.format == Mkv)
    fail(2, "--max-size is for an .mp4 or a .webm, not the lossless \"%s\"", request.output);
  // Tests whether the option was given, not its value: "--draw cpu" equals the default and is
  // still refused for a WAV.
  if (drawingGiven && request.format == Wav)
    fail(2, "--draw is for a video, not \"%s\"", request.output);
  // Before the greeting is read: the program that draws the other way reads it itself.
  if (request.format != Wav) handOverDrawing(request, argv);
  char why[1024];
  if (greetingPath && !readGreeting(greetingPath, why, sizeof why)) fail(2, "%s", why);
  // Needs the greeting loaded, as its text sets the length of a pass. A tick is 10 ms: a pass of
  // 56750 ticks gives 10000 + 567500 + 3000 = 580500 ms.
  if (!lengthGiven) request.durationMs = introMs + greetingPassTicks() * 10 + tailMs;
  if (request.format == Wav) checkWavLength(request, lengthGiven);
  return request;
}
