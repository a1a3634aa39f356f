// exportrun.h - runs build/ruvo-export as a user would, and reads what it made back through
// ffprobe and ffmpeg.
#pragma once
#include <string>
#include <vector>

extern const std::string buildDir;

struct Outcome {
  int status;       // exit status; -1 timed out, -2 died of a signal
  std::string err;  // all it wrote to standard error
};

// Runs ruvo-export with `args` in `cwd` (the build folder, which holds snd/ and img/), with
// `env` changes as for launchPath ("NAME=value", or "NAME" to remove it).
Outcome runExport(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                  const std::string &cwd = buildDir);

// The environment of a file system without unnamed files (O_TMPFILE refused, as on NFS):
// notmpfile.c preloaded, and a sanitizer runtime told it need not come first.
std::vector<std::string> withoutUnnamedFiles();

// A fresh empty folder of this test process, removed when the process ends.
std::string scratchDir();
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> entries(const std::string &dir);

// What a shell command prints on standard output.
std::string capture(const std::string &command);
// One line per stream: "|codec_type=video|width=960|...|", as ffprobe's compact writer
// prints it, with the frames (or audio packets) counted.
std::vector<std::string> probeStreams(const std::string &video);
// The value of `key` in such a line ("" when it has none).
std::string field(const std::string &streamLine, const std::string &key);
