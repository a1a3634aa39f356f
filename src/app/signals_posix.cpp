// signals_posix.cpp - SIGINT, SIGTERM and SIGHUP. Before the window is asked for nothing needs
// undoing, so they end the process there and then, wherever it waits (a greeting's FIFO
// without a writer, its open included); afterwards they only raise a flag, which the shell
// reads between its steps and in the hold. No SA_RESTART: a blocking call the signal lands
// in returns early instead of waiting on.
#include <signal.h>
#include <unistd.h>

#include "app.h"
#include "outputfile.h"

static volatile sig_atomic_t stopSignalled, ending;

static void onStopSignal(int signal) {
  if (ending == StopEndsRun) _exit(0);
  if (ending == StopEndsBySignal) {
    removeUnfinishedOutputs();  // a glyph sheet's temporary, if it has one
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);  // delivered when the handler returns
    return;
  }
  stopSignalled = 1;
}

void watchStopSignals(StopEnding how) {
  ending = how;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int signal : stopSignals) sigaction(signal, &action, nullptr);
}

bool stopRequested() { return stopSignalled != 0; }
