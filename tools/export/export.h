// export.h - the parts of ruvo-export: its command line, the output file, the hidden
// picture, the ffmpeg process and the progress line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int frameWidth = 960, frameHeight = 540;
constexpr int mixRate = 44100;

enum VideoFormat { Mp4, WebM };

struct ExportRequest {
  int32_t durationMs;
  int32_t fps;
  VideoFormat format;
  const char *output;
};

// The command line, checked; bad input ends the process with one line and status 2.
ExportRequest readCommandLine(int argc, char **argv);

// Where snd/ and img/ are: the working folder, the program's own, or the installation's
// share/ruvo; enterDataFolder changes into it (status 2 when there is none). Paths the user
// gave are made absolute first.
std::string absolutePath(const char *path);
void enterDataFolder();

// Prints "ruvo-export: <message>" as one line, ends the helpers, removes the partial output
// and exits with status.
[[noreturn]] void fail(int status, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The video is written to a hidden file beside OUTPUT and renamed to it only when complete.
// reserveOutput makes that file (status 2 when OUTPUT cannot be written).
void reserveOutput(const char *output);
const char *partialPath();
void commitOutput();
// The helper processes, noted while they run (0 once waited for), so that a failed or
// interrupted export ends them too; defaultSignals undoes the handling in a helper.
enum Helper { EncoderHelper, SoundHelper };
void noteHelper(Helper which, int pid);
void defaultSignals();

// A hidden 960 x 540 window with the program's view; frames read back top row first.
void openOffscreen();
void readFrame(uint8_t *rgb);

// ffmpeg, fed by two processes, each blocking only on its own pipe, so that neither
// stream can hold up the other: this one writes the raw RGB frames, and a sound process,
// forked before any tick, runs the same world again and writes its mix as raw stereo float
// through writeSound. Any failure ends the export through fail().
void startEncoder(const ExportRequest &request, bool (*writeSound)(int fd));
void sendFrame(const uint8_t *rgb);
void finishEncoder();
bool writeAll(int fd, const void *data, size_t size);

// "[####....] done/total frames, elapsed, left" on standard error, only on a terminal.
void startProgress();
void showProgress(int64_t done, int64_t total);
void endProgress();
