// progress.cpp - the progress line on standard error: a bar, frames done, time spent and
// time left, redrawn a few times a second; nothing when standard error is not a terminal.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "export.h"

static bool onTerminal, lineOpen;
static const char *unitName;
static std::chrono::steady_clock::time_point started, drawn;

static void printDuration(char *out, size_t size, double seconds) {
  long s = std::lround(seconds);
  if (s >= 3600)
    snprintf(out, size, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    snprintf(out, size, "%ld:%02ld", s / 60, s % 60);
}

void startProgress(const char *unit) {
  unitName = unit;
  onTerminal = isatty(2);
  started = drawn = std::chrono::steady_clock::now();
}

void showProgress(int64_t done, int64_t total) {
  if (!onTerminal) return;
  auto now = std::chrono::steady_clock::now();
  if (done < total && lineOpen && now - drawn < std::chrono::milliseconds(200)) return;
  drawn = now;
  double spent = std::chrono::duration<double>(now - started).count();
  char bar[31], elapsed[32], left[32] = "--:--";
  const int width = 30;
  int filled = (int)(done * width / total);
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
  bar[width] = 0;
  printDuration(elapsed, sizeof elapsed, spent);
  if (done > 0) printDuration(left, sizeof left, spent * (double)(total - done) / (double)done);
  fprintf(stderr, "\r[%s] %lld/%lld %s  %s elapsed  %s left\033[K", bar, (long long)done,
          (long long)total, unitName, elapsed, left);
  lineOpen = true;
  if (done == total) endProgress();
}

void endProgress() {
  if (lineOpen) fputc('\n', stderr);
  lineOpen = false;
}
