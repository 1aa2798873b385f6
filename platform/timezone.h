// Time-zone information of this machine, from the C library (TZ and the
// system's zone files).
#pragma once

#include <cstdint>

enum class TTimeZoneId : std::uint8_t { Unknown, Standard, Daylight };

struct TTimeZoneInformation {
  TTimeZoneId Id = TTimeZoneId::Unknown;
  // Minutes to add to local time to get UTC (UTC+9 gives -540), for the
  // state in Id; 0 when Id is Unknown.
  std::int32_t Bias = 0;
};

// The zone's state now.
TTimeZoneInformation GetTimeZoneInformation();
// The zone's state at an instant given as seconds since 1970 (UTC).
TTimeZoneInformation GetTimeZoneInformationAt(std::int64_t unix_seconds);

// Minutes to add to local time to get UTC (UTC+9 gives -540), for the
// zone's state now; 0 when the system cannot say.
std::int32_t TimeZoneBias();
