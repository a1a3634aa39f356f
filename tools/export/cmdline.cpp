// cmdline.cpp - ruvo-export [--greeting FILE] [--seconds S] [--fps F] OUTPUT, read and checked
// before any work.
#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export.h"
#include "greetingfile.h"
#include "sim.h"

#define USAGE "usage: ruvo-export [--greeting FILE] [--seconds S] [--fps F] OUTPUT.mp4|OUTPUT.webm"

// The default length: the intro, one whole pass of the greeting and a few seconds for the
// reverb to die away (580.5 s for the built-in greeting).
constexpr int32_t introMs = 10000, tailMs = 3000;
constexpr int32_t maxDurationMs = 86400 * 1000;
// Frame k is drawn at round(k * 1000 / F) ms; more than 1000 frames a second would repeat
// times.
constexpr int32_t maxFps = 1000;

static const char help[] = USAGE
    "\n"
    "Renders the greeting, picture and sound, into a video file. It reads snd/ and img/ from\n"
    "the working folder when they are there, else from its build or installation folder;\n"
    "OUTPUT is taken relative to the working folder. It needs a display (a hidden window is\n"
    "drawn into) and ffmpeg.\n"
    "  --greeting FILE  the text that falls instead of the built-in greeting: UTF-8 in the\n"
    "                   letters and signs of code page 1252; - reads standard input\n"
    "  --seconds S      length in seconds (default: the intro, one pass of the text and a\n"
    "                   tail; 580.5 for the built-in greeting)\n"
    "  --fps F          frames per second, 1 to 1000 (default 60)\n"
    "  OUTPUT           .mp4 (H.264 + AAC) or .webm (VP9 + Opus)\n";

static int32_t readSeconds(const char *text) {
  char *end;
  errno = 0;
  double seconds = strtod(text, &end);
  double ms = std::round(seconds * 1000);
  if (end == text || *end || errno || !(ms >= 1 && ms <= maxDurationMs))
    fail(2, "--seconds wants a number of seconds above 0 and up to 86400, not \"%s\"", text);
  return (int32_t)ms;
}

static int32_t readFps(const char *text) {
  char *end;
  errno = 0;
  long fps = strtol(text, &end, 10);
  if (end == text || *end || errno || fps < 1 || fps > maxFps)
    fail(2, "--fps wants a whole number of frames per second from 1 to 1000, not \"%s\"", text);
  return (int32_t)fps;
}

static VideoFormat formatOf(const char *output) {
  // cppcheck-suppress nullPointerRedundantCheck ; fail() never returns (cppcheck misses it)
  const char *slash = strrchr(output, '/');
  const char *dot = strrchr(slash ? slash + 1 : output, '.');
  if (dot && !strcasecmp(dot, ".mp4")) return Mp4;
  if (dot && !strcasecmp(dot, ".webm")) return WebM;
  fail(2, "cannot tell the format of \"%s\": the name must end in .mp4 or .webm", output);
}

ExportRequest readCommandLine(int argc, char **argv) {
  argc = takeGreetingOption(argc, argv, "ruvo-export");
  ExportRequest request{introMs + greetingPassTicks() * 10 + tailMs, 60, Mp4, nullptr};
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    bool seconds = !strcmp(arg, "--seconds"), fps = !strcmp(arg, "--fps");
    if (seconds || fps) {
      if (i + 1 == argc) fail(2, "%s wants a value (" USAGE ")", arg);
      const char *value = argv[++i];
      if (seconds)
        request.durationMs = readSeconds(value);
      else
        request.fps = readFps(value);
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
  return request;
}
