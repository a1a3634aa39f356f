// signals_win.cpp - Ctrl+C and Ctrl+Break in the console only raise a flag, which the shell
// reads between its steps and in the hold.
#include <windows.h>

#include "app.h"

static volatile LONG stopSignalled;

static BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&stopSignalled, 1);
  return TRUE;
}

void watchStopSignals() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

bool stopRequested() { return InterlockedCompareExchange(&stopSignalled, 0, 0) != 0; }
