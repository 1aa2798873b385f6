// What systemd-timedated says of the PC clock over the system bus.
#pragma once

#include <optional>

// True when its NTP (network time on) or NTPSynchronized property is true,
// false when both are false; none when the service did not answer within
// `timeout_ms` (no bus, no service). Blocks for at most that long.
std::optional<bool> TimedatedKeepsClock(int timeout_ms = 1000);
