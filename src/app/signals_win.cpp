// signals_win.cpp - Ctrl+C and Ctrl+Break in the console. Before the window is asked for they
// end the process there and then; afterwards they only raise a flag, which the shell reads
// between its steps and in the hold.
#include <windows.h>

#include "app.h"

static volatile LONG stopSignalled, ending;

static BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  LONG how = InterlockedCompareExchange(&ending, 0, 0);
  if (how == StopEndsRun) ExitProcess(0);
  if (how == StopEndsBySignal) return FALSE;  // the system's own ending for Ctrl+C
  InterlockedExchange(&stopSignalled, 1);
  return TRUE;
}

void watchStopSignals(StopEnding how) {
  InterlockedExchange(&ending, how);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool stopRequested() { return InterlockedCompareExchange(&stopSignalled, 0, 0) != 0; }
