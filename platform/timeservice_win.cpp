#include "platform/timeservice.h"

// The Windows Time service sets the clock only now and then, on its own
// schedule; the kernel keeps no synchronisation state to ask.
TKernelClockState ReadKernelClockState() { return {}; }

bool KernelSaysSynchronized(const TKernelClockState&) { return false; }
