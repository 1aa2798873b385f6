// Records of the clock's history for the history's tests and the command's.
#pragma once

#include <cstdint>

#include "timekeeping/history.h"

namespace orvale_test {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t k2027 = 1798761600000;  // 2027-01-01T00:00:00Z
constexpr std::int64_t k2020 = 1577836800000;  // 2020-01-01T00:00:00Z

// A check (or, with `set`, a set) of the server "Pool" with an 18 ms delay.
inline THistoryRecord Check(std::int64_t unix_ms, std::int64_t offset_ns, bool set = false) {
  THistoryRecord r;
  r.UnixMs = unix_ms;
  r.Event = set ? THistoryEvent::Set : THistoryEvent::Check;
  r.Server = "Pool";
  r.Host = "ntp://pool.example";
  r.Protocol = "sntp";
  r.OffsetNs = offset_ns;
  r.DelayNs = 18'000'000;
  r.ClockSet = set;
  return r;
}

}  // namespace orvale_test
