/*
 * Reads the kernel's clock state and judges from it whether the clock is being disciplined.
 */
#include <sys/timex.h>

#include "platform/timeservice.h"

TKernelClockState ReadKernelClockState() {
  timex tx{};  // modes 0: nothing is changed
  TKernelClockState state;
  // Only -1 is a failure; an unsynchronised clock returns another value and still counts as an
  // answer.
  if (::adjtimex(&tx) == -1) return state;
  state.Known = true;
  state.Status = tx.status;
  state.MaxErrorUs = tx.maxerror;
  return state;
}

bool KernelSaysSynchronized(const TKernelClockState& state) {
  return state.Known && (state.Status & STA_UNSYNC) == 0 && state.MaxErrorUs >= 0 &&
         state.MaxErrorUs < kUnsyncedMaxErrorUs;
}
