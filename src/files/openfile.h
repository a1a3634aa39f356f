// openfile.h - opening a file named in UTF-8 for reading, on every platform (one sibling per
// platform: openfile_posix.cpp, openfile_win.cpp, which reaches names in any script through
// the wide API):
//
//   openForReading(path)                    any file the system opens: the greeting, which
//                                           may be a pipe or /dev/stdin
//   openRegularFile(path, &size, &refusal)  only a regular file, with its size: the image
//                                           and the sample loaders
//   fileRefusalText(refusal)                "a pipe, not a regular file" and the like
#pragma once
#include <cstdint>
#include <cstdio>

// fopen(path, "rb"); null with errno set when it cannot be opened (EINVAL for a name that is
// no UTF-8 where names are UTF-16).
FILE *openForReading(const char *path);

enum class FileRefusal {
  None,
  Missing,     // nothing by that name, or a path through something that is no folder
  Unreadable,  // there, but it cannot be opened or examined
  Directory,
  Pipe,
  Socket,
  Device,
  OtherKind,  // none of the above, and still no regular file
  OutOfMemory,
};

// Opens `path` for reading in binary if it is a regular file, and gives its size. The open
// never waits: a pipe without a writer or a terminal is refused, not waited on or taken.
// Otherwise null, with `refusal` set.
FILE *openRegularFile(const char *path, int64_t *size, FileRefusal *refusal);

const char *fileRefusalText(FileRefusal refusal);
