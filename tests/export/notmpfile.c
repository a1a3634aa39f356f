/* notmpfile.c - preloaded for the export's tests: a file system without unnamed files, as NFS
 * and vfat are, where open(O_TMPFILE) fails with EOPNOTSUPP; every other open is the system's. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

/* Puts itself in front of the C library's open, open64, openat and openat64 in a process that
   preloads it. Each function reads its optional mode, fails if the flags ask for an unnamed file,
   and hands any other call on to the next definition in load order, looked up at first use and
   kept in a static of its own. */
typedef int (*Open)(const char *, int, ...);
typedef int (*OpenAt)(int, const char *, int, ...);

static int refused(int flags) {
  /* O_TMPFILE is several bits and on Linux includes O_DIRECTORY, so a plain non-zero test would
     also refuse ordinary opens of folders. */
  if ((flags & O_TMPFILE) != O_TMPFILE) return 0;
  errno = EOPNOTSUPP;
  return 1;
}

static mode_t modeOf(int flags, va_list args) {
  /* Callers pass a mode only with these flags; reading an argument that was not passed is
     undefined, so 0 goes on instead. */
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

#define OPEN(name)                                       \
  int name(const char *path, int flags, ...) {           \
    static Open system;                                  \
    va_list args;                                        \
    va_start(args, flags);                               \
    mode_t mode = modeOf(flags, args);                   \
    va_end(args);                                        \
    if (refused(flags)) return -1;                       \
    if (!system) system = (Open)dlsym(RTLD_NEXT, #name); \
    return system(path, flags, mode);                    \
  }
#define OPENAT(name)                                       \
  int name(int dir, const char *path, int flags, ...) {    \
    static OpenAt system;                                  \
    va_list args;                                          \
    va_start(args, flags);                                 \
    mode_t mode = modeOf(flags, args);                     \
    va_end(args);                                          \
    if (refused(flags)) return -1;                         \
    if (!system) system = (OpenAt)dlsym(RTLD_NEXT, #name); \
    return system(dir, path, flags, mode);                 \
  }

OPEN(open)
OPEN(open64)
OPENAT(openat)
OPENAT(openat64)
