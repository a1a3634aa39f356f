// exportrun.cpp - running the export tool and reading its files back.
#include "exportrun.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "runner.h"
#include "tempdir.h"

// Starts the export tool, collects its exit status and error text, and reads output files back as
// text that tests can compare. Stream probing goes through the shell helper and yields
// bar-delimited lines, from which single values are looked up by key. The scratch path is the only
// state that changes between calls.
const std::string buildDir = RUVO_BUILD_DIR;

Outcome runExport(const std::vector<std::string> &args, const std::vector<std::string> &env,
                  const std::string &cwd) {
  Program p = launchPath(buildDir + "/ruvo-export", cwd, args, env);
  int status = waitExit(p, 240);
  Outcome o{status, readFile(p.err)};
  // The error text is already in the outcome, so both files can go.
  unlink(p.out.c_str());
  unlink(p.err.c_str());
  return o;
}

std::vector<std::string> withoutUnnamedFiles() {
  const char *asan = getenv("ASAN_OPTIONS");
  // An unset variable becomes "", as a std::string cannot be built from null.
  return {"LD_PRELOAD=" NOTMPFILE_LIBRARY,
          "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
}

static std::string scratch;

std::string scratchDir() {
  if (scratch.empty()) {
    scratch = makeTempDir("export-test");
    // Registered only when the folder is made, so later calls reuse it.
    atexit([] { removeFolder(scratch); });
  }
  return scratch;
}

std::vector<std::string> entries(const std::string &dir) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  // readdir promises no order, and callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string capture(const std::string &command) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[1 << 16];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::vector<std::string> probeStreams(const std::string &video) {
  std::string text = capture(
      "ffprobe -v error -show_entries "
      "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels,duration,"
      "nb_read_frames,pix_fmt,color_range,color_space,color_transfer,color_primaries,sample_fmt "
      "-count_frames -of compact=p=0 " +
      video);
  std::vector<std::string> lines;
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    // The added outer bars let the first and last fields match like the rest.
    lines.push_back("|" + text.substr(start, end - start) + "|");
    start = end + 1;
  }
  return lines;
}

std::string field(const std::string &streamLine, const std::string &key) {
  size_t at = streamLine.find("|" + key + "=");
  if (at == std::string::npos) return "";
  // Skips both the bar and the equals sign: for "width" in "|width=960|", 0 becomes 7 and the next
  // bar is at 10, giving "960".
  at += key.size() + 2;
  return streamLine.substr(at, streamLine.find('|', at) - at);
}
