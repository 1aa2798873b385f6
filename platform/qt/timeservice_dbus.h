// What systemd-timedated says of the PC clock over the system bus.
#pragma once

#include <optional>

// Its NTPSynchronized property: the clock is synchronised by a daemon;
// none when the service did not answer within `timeout_ms` (no bus, no
// service). Blocks for at most that long.
std::optional<bool> TimedatedSynchronized(int timeout_ms = 1000);
