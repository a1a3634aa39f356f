// regularfile.h - opening a file for reading only if it is a regular one, for the image and
// the sample loaders alike (one sibling per platform: regularfile_posix.cpp,
// regularfile_win.cpp). Paths are UTF-8 on every platform.
//
//   openRegularFile(path, &size, &refusal)  the file and its size, or null and why not
//   fileRefusalText(refusal)                 "a pipe, not a regular file" and the like
#pragma once
#include <cstdint>
#include <cstdio>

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
