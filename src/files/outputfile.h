// outputfile.h - a file the programs write appears whole under its name, or not at all: it is
// built unnamed where the file system allows (Linux's O_TMPFILE, then linked into place), else
// under a dot-named temporary beside the target, renamed over it once complete. An older file
// of that name stays as it was until the new one replaces it in one step. One sibling per
// platform: outputfile_posix.cpp, outputfile_win.cpp.
//
//   OutputFile out;
//   int error = beginOutput(out, "sheet.png");        // 0, or why it cannot be made
//   if (!error) error = writeOutput(out, bytes, n);   // every byte, or why not
//   if (!error) error = finishOutput(out);            // synced, named, the folder synced
//   if (error) { abandonOutput(out); ...outputErrorText(error)... }
//
//   resolveOutputLinks(path)   the file a path's symbolic links lead to (need not exist yet),
//                              so that the link stays and its target is replaced
//   openScratch(folder, &err)  a nameless scratch file in a folder (named, then unlinked,
//                              where nameless ones cannot be made)
//   removeUnfinishedOutputs()  removes the temporaries of this process's unfinished outputs;
//                              a program calls it on every ending it sees (errors, and stop
//                              signals: async-signal-safe on POSIX, where a child made by
//                              fork() leaves its parent's alone; on Windows at the ending,
//                              from the main thread)
#pragma once
#include <cstddef>
#include <string>

// Errors are errno values, or this: the name is one Windows keeps for a device (CON, NUL...).
constexpr int outputReservedName = -1;

struct OutputFile {
  int fd = -1;            // the descriptor to write into (a CRT descriptor on Windows)
  int slot = -1;          // its temporary's entry for removeUnfinishedOutputs, -1: unnamed
  std::string target;     // the name it gets, symbolic links followed
  std::string folder;     // target's folder, ending in its separator ("./" for none)
  std::string temporary;  // the dot-named temporary, empty when the file is unnamed
  unsigned mode = 0;      // permissions given at the end: a replaced file's, or the umask's
};

// Opens the file in target's folder. An existing target is not touched.
int beginOutput(OutputFile &out, const std::string &target);
// Writes all of size bytes (retrying short writes and interruptions).
int writeOutput(OutputFile &out, const void *data, size_t size);
// Flushes the file to the disk, gives it its permissions and its name, closes it and syncs
// the folder, so that the name survives a crash. On an error nothing is named.
int finishOutput(OutputFile &out);
// Closes the file and removes its temporary; harmless on one never begun or already ended.
void abandonOutput(OutputFile &out);

// "No space left on device", or "a name Windows keeps for a device".
const char *outputErrorText(int error);

std::string resolveOutputLinks(const std::string &given, int *error);
int openScratch(const std::string &folder, int *error);
void removeUnfinishedOutputs();
