// openfile.cpp - what each refusal of a file says, the same on every platform.
#include "openfile.h"

// Each kind of refusal has its own text, so a user learns what the path really names. The switch
// has no default, which lets a compiler warn when a new enumerator lacks a text.
const char *fileRefusalText(FileRefusal refusal) {
  switch (refusal) {
    case FileRefusal::None:
      return "no error";
    case FileRefusal::Missing:
      return "no such file";
    case FileRefusal::Unreadable:
      return "cannot be read";
    case FileRefusal::Directory:
      return "a directory, not a regular file";
    case FileRefusal::Pipe:
      return "a pipe, not a regular file";
    case FileRefusal::Socket:
      return "a socket, not a regular file";
    case FileRefusal::Device:
      return "a device, not a regular file";
    case FileRefusal::OtherKind:
      return "not a regular file";
    case FileRefusal::OutOfMemory:
      return "out of memory";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer.
  return "unknown error";
}
