// Whether something of the system keeps the PC clock (a time daemon that
// disciplines it), which the tray program must not fight by stepping the
// clock too. Asked of the kernel, which every such daemon tells, never
// guessed from process names: a program called chronyd may be anything,
// chronyd -x never touches the clock, and other daemons have other names.
#pragma once

#include <cstdint>

// What the kernel says of the clock's synchronisation (adjtimex, reading
// only).
struct TKernelClockState {
  bool Known = false;           // the kernel answered
  int Status = 0;               // STA_* bits
  std::int64_t MaxErrorUs = 0;  // the maximum error, microseconds
};

// The kernel's state now; not Known where there is no such call (Windows).
TKernelClockState ReadKernelClockState();

// The kernel's maximum error at which a clock counts as unsynchronised:
// 16 s, where the kernel leaves it when nobody disciplines the clock (as
// timedatectl reads it).
constexpr std::int64_t kUnsyncedMaxErrorUs = 16'000'000;

// A daemon disciplines the clock: the kernel says it is synchronised
// (STA_UNSYNC clear) and its maximum error is below 16 s.
bool KernelSaysSynchronized(const TKernelClockState& state);
