#include <windows.h>

#include "platform/stop_request.h"

namespace narrowtab {

namespace {

LONG volatile stopAsked = 0;  // set and read with the Interlocked calls only

BOOL WINAPI askToStop(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&stopAsked, 1);
  return TRUE;
}

}  // namespace

void installStopRequestHandlers() { SetConsoleCtrlHandler(askToStop, TRUE); }

bool stopRequested() { return InterlockedCompareExchange(&stopAsked, 0, 0) != 0; }

}  // namespace narrowtab
