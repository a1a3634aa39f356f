// export.h - the parts of ruvo-export: its command line, the output file, the helper
// processes, the hidden picture, the ffmpeg processes, the sound and the progress line.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "printable.h"

constexpr int frameWidth = 960, frameHeight = 540;
constexpr int mixRate = 44100;
constexpr int maxJobs = 256;

enum OutputFormat { Mp4, WebM, Mkv, Wav };
// How the picture is drawn: by the program's own rasteriser, or through the system's GL.
enum Drawing { CpuDrawing, GlDrawing };

struct ExportRequest {
  int32_t durationMs;
  int32_t fps;
  OutputFormat format;
  int32_t jobs;      // processes drawing and encoding side by side
  bool floatWav;     // a .wav of 32-bit float samples instead of 16-bit ones
  int64_t maxBytes;  // --max-size, 0 for none
  const char *output;
  // What planEncoding chose: the picture's bitrate (0: the default constant quality) and the
  // sound's, in kbit/s.
  int32_t videoKbps, audioKbps;
  Drawing drawing;                    // --draw
  const char *maxSizeText = nullptr;  // --max-size as given, for the messages
};

// The command line, checked; bad input ends the process with one line and status 2.
// The default job count is the number of processors this process may run on. --help and
// --version print on standard output, and finishStandardOutput fail()s when that failed.
ExportRequest readCommandLine(int argc, char **argv);
int processorCount();
void finishStandardOutput();
// The option parsers readCommandLine uses, for the batch's command line too: each fail()s
// with status 2 on a bad value; parseSeconds only says whether the text is a length.
bool parseSeconds(const char *text, int32_t *ms);
int32_t readSeconds(const char *text);
int32_t readWhole(const char *option, const char *text, long top, const char *what);
int64_t readSize(const char *text);

// The encoders' rates for a video of frameCount frames in stretchCount stretches: the
// default quality, or under --max-size the rates that fill it and stay within it (status 2,
// saying what does fit, when it cannot hold the video at a watchable quality). Then what
// was chosen, in a few words: "H.264 crf 23, AAC 192 kbit/s".
// videoRateWords and audioRateWords give the encoders' words for the rates chosen.
void planEncoding(ExportRequest &request, int64_t frameCount, int stretchCount);
std::string encodingSummary(const ExportRequest &request);
std::string videoRateWords(const ExportRequest &request);
std::string audioRateWords(const ExportRequest &request);

// Where snd/ and img/ are: the working folder, the program's own, or the installation's
// share/ruvo; enterDataFolder changes into it (status 2 when there is none). Paths the user
// gave are made absolute first.
std::string absolutePath(const char *path);
void enterDataFolder();

// Prints "ruvo-export: <message>" as one line, ends the helpers and exits with status.
// Once shareFailures has given the processes of one export a common flag, only the first
// of them to fail prints its line.
// The message is made printable first, so that it stays one line whatever names it holds;
// failing() tells whether a process of the export has failed.
[[noreturn]] void fail(int status, const char *format, ...) __attribute__((format(printf, 2, 3)));
void shareFailures();
bool failing();
// Ends the helpers and exits with status, printing nothing.
[[noreturn]] void quit(int status);

// The output is written into an unnamed file in OUTPUT's folder (a symbolic link's target's)
// and linked to its name only when complete, so no name ever shows a half-written file and
// nothing is left however the export ends. reserveOutput makes that file and gives its
// descriptor (status 2 when OUTPUT cannot be written, 1 when it exists and may not be).
int reserveOutput(const char *given);
void commitOutput();
// Under --max-size, refuses at once (status 1, the free and the needed bytes) a folder with
// less room than twice the size and 16 MB: the scratch files and the output side by side.
void checkRoom(const ExportRequest &request);
// After a helper's write failed, or ffmpeg ended with a file short of what it should hold: a
// folder with hardly any room left fail()s with "No space left on device". failWriting
// names errno's cause otherwise.
void failIfDiskFull();
[[noreturn]] void failWriting();
// After the join: fail()s unless the output holds every frame and the sound (ffprobe counts
// them), naming a full disk where that was the cause.
void checkVideo(const ExportRequest &request, int output, int64_t frameCount, int64_t soundFrames);
// An unnamed scratch file beside the output, gone when the last descriptor closes.
int scratchFile();
// "/proc/self/fd/N": the name under which a child process opens descriptor fd.
std::string fdPath(int fd);

// The helper processes (ffmpeg, the sound, the drawing workers), noted while they run, so
// that a failed or interrupted export ends them too; each also dies with the process that
// started it, whatever ends that. startChild forks one (0 in the child, whose signals are
// back to their defaults); runProgram runs a program with the descriptors 0 to 2 given
// (-1: /dev/null) and keeps `inherit` open for it (fail()s when it cannot be run).
pid_t startChild();
pid_t runProgram(char *const argv[], const int stdio[3], const int *inherit, int inheritCount);
// Waits for a helper and gives its wait status; reapChild gives one that has ended (its
// pid), waiting for one when `block`, else 0 when none has.
int waitChild(pid_t pid);
pid_t reapChild(int *status, bool block);
bool writeAll(int fd, const void *data, size_t size);

// The way the workers draw, one per program: ruvo-export draws on the CPU
// (drawing_cpu.cpp), and hands a GL drawing over to its helper ruvo-export-gl, the same
// program drawing through GL on a hidden window (drawing_gl.cpp, offscreen.cpp).
//   handOverDrawing(request, argv)  once the options are read and before anything else is:
//                          runs the program that draws the way asked for in place of this
//                          one, with the same arguments, when this one draws the other way
//                          (fail()s when it cannot be run)
//   prepareDrawing(jobs)   in the export process before the workers start: the job count
//                          this way takes (fail()s when it cannot draw at all)
//   openDrawing(request)   once in each worker
//   drawnFrame()           after drawFrame: the frame, 960 x 540 RGB, top row first
void handOverDrawing(const ExportRequest &request, char **argv);
int prepareDrawing(int jobs);
void openDrawing(const ExportRequest &request);
const uint8_t *drawnFrame();

// Through GL: a hidden 960 x 540 window with the program's view; frames read back top row
// first. chooseDrawing, in the export process before the workers start, finds the way to
// draw (SDL's offscreen driver, else X) in a short-lived process and gives the job count
// that way takes (fail()s when there is none); openOffscreen opens the surface that way.
// xClientLimit gives how many clients the X server of $DISPLAY takes (0: not known).
int chooseDrawing(int jobs);
void openOffscreen();
void readFrame(uint8_t *rgb);
int xClientLimit();

// A 960 x 540 RGB frame as yuv420p (the Y plane, then Cb's and Cr's at half size): BT.709
// at TV range, bit for bit the same on every machine.
void toYuv420(const uint8_t *rgb, uint8_t *yuv);

// The ffmpeg command lines, with the same settings every time and no version strings in
// the files: one stretch of the picture, raw frames on standard input (yuv420p; RGB for
// the .mkv), encoded into the scratch file `into`; the sound, raw stereo samples on
// standard input, encoded into
// `into`; and the joining of the stretches (a concat list on standard input) and the
// encoded sound (the scratch file `sound`) into the output, neither encoded again, with the
// caption track (from the scratch file `captions`) and the title.
std::string *stretchEncoderArguments(const ExportRequest &request, int into);
std::string *soundEncoderArguments(const ExportRequest &request, int into);
std::string *joinArguments(const ExportRequest &request, int sound, int captions, int into);
// Runs one of them with standard input given, its messages kept.
pid_t startEncoder(std::string *words, int input, const int *inherit, int count);
// Waits for it and fail()s unless it ended well.
void awaitEncoder(pid_t encoder, const char *what);
// The first line in a file of messages that says anything, for a one-line report ("" when
// there is none).
std::string firstWords(FILE *said);

// The world as the program's clock runs it: the time frame k shows; the ticks due before
// frame k is drawn, run (giving its time), each after beforeTick when one is given.
int32_t frameTime(int64_t k, int32_t fps);
int32_t advanceToFrame(int64_t k, int32_t fps, void (*beforeTick)() = nullptr);

// The greeting's words in a video (captions.cpp): greetingTitle, its first line of at most
// 60 characters (cut with an ellipsis), for the title tag; writeCaptions, the caption track
// of a video of frameCount frames, written into fd in the format captionFormat names to
// ffmpeg (ASS for an MP4's mov_text, WebVTT otherwise). writeCaptions runs the world from
// its start: it is for a process of its own.
std::string greetingTitle();
const char *captionFormat(const ExportRequest &request);
void writeCaptions(const ExportRequest &request, int64_t frameCount, int fd);

// The picture's workers: stretch after stretch (stretch i covers the frames from starts[i]
// up to starts[i + 1]), taken in turn from a counter they share, each drawn and encoded into
// its scratch file in `stretchFiles`; one byte on `progress` for every frame done.
void drawStretches(const ExportRequest &request, const int64_t *starts, int stretchCount,
                   const int *stretchFiles, int *nextStretch, int progress);

// The mix of the whole export, tick after tick, as raw stereo little-endian float or 16-bit
// samples (video) or as a WAV file (16-bit or float, with the progress line), written to
// fd. encodeSound hands the raw mix to the sound's ffmpeg (16-bit for the lossless .mkv,
// the very samples of a 16-bit .wav), which writes it into the scratch file `into`.
constexpr int tickFrames = mixRate / 100;  // the sound of one 10 ms tick
bool writeSound(int fd, int64_t soundFrames, bool floats);
void encodeSound(const ExportRequest &request, int64_t soundFrames, int into);
bool writeWav(int fd, int64_t soundFrames, bool floats);

// "[####....] done/total frames, elapsed, left, note" on standard error, only on a
// terminal. shareProgressLine, before the helpers start, lets any of them (and a signal
// handler: endProgress is safe there) end the line before a message of its own.
void shareProgressLine();
void startProgress(const char *unit, const std::string &note);
void noteProgress(const std::string &note);  // the note shown from the next redraw on
void showProgress(int64_t done, int64_t total);
void endProgress();
