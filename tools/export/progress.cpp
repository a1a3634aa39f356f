// progress.cpp - the progress line on standard error: a bar, what is done, time spent and
// time left, and what was chosen, redrawn a few times a second; nothing when standard error
// is not a terminal. Whether the line is open is shared by the export's processes, so that
// whichever of them fails (or is interrupted) ends it before its message.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "export.h"

static bool onTerminal;
static int ownLine, *lineOpen = &ownLine;  // shared once shareProgressLine has run
static const char *unitName;
static std::string noteShown;
static std::chrono::steady_clock::time_point started, drawn;

static void printDuration(char *out, size_t size, double seconds) {
  long s = std::lround(seconds);
  if (s >= 3600)
    snprintf(out, size, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    snprintf(out, size, "%ld:%02ld", s / 60, s % 60);
}

void shareProgressLine() {
  void *flag =
      mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (flag == MAP_FAILED) fail(1, "cannot share memory with the helpers: %s", strerror(errno));
  lineOpen = static_cast<int *>(flag);
}

void startProgress(const char *unit, const std::string &note) {
  unitName = unit;
  noteProgress(note);
  onTerminal = isatty(2);
  started = drawn = std::chrono::steady_clock::now();
}

void noteProgress(const std::string &note) { noteShown = note.empty() ? "" : "  " + note; }

void showProgress(int64_t done, int64_t total) {
  if (!onTerminal || failing()) return;
  auto now = std::chrono::steady_clock::now();
  if (done < total && *lineOpen && now - drawn < std::chrono::milliseconds(200)) return;
  drawn = now;
  double spent = std::chrono::duration<double>(now - started).count();
  char bar[31], elapsed[32], left[32] = "--:--";
  const int width = 30;
  int filled = (int)(done * width / total);
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
  bar[width] = 0;
  printDuration(elapsed, sizeof elapsed, spent);
  if (done > 0) printDuration(left, sizeof left, spent * (double)(total - done) / (double)done);
  // Open before it is drawn, so that a signal right after it still ends it.
  *lineOpen = 1;
  fprintf(stderr, "\r[%s] %lld/%lld %s  %s elapsed  %s left%s\033[K", bar, (long long)done,
          (long long)total, unitName, elapsed, left, noteShown.c_str());
  if (done == total) endProgress();
}

// Safe in a signal handler: standard error is unbuffered, so the line is out already.
void endProgress() {
  if (__atomic_exchange_n(lineOpen, 0, __ATOMIC_SEQ_CST)) {
    ssize_t ignored = write(2, "\n", 1);
    (void)ignored;
  }
}
