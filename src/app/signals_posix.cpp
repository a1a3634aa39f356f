// signals_posix.cpp - SIGINT, SIGTERM and SIGHUP only raise a flag, which the shell reads
// between its steps and in the hold. No SA_RESTART: a blocking call the signal lands in
// returns early instead of waiting on.
#include <signal.h>

#include "app.h"

static volatile sig_atomic_t stopSignalled;

static void onStopSignal(int) { stopSignalled = 1; }

void watchStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int signal : stopSignals) sigaction(signal, &action, nullptr);
}

bool stopRequested() { return stopSignalled != 0; }
