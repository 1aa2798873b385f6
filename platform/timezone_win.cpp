/*
 * Works out the zone's bias at an instant by converting it to UTC and to local calendar time and
 * taking the difference. A failed conversion returns the defaults, Unknown with bias 0.
 */
#include <windows.h>

#include "platform/timezone.h"

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifference = 116444736000000000LL;

// Minutes since 1601, so that two calendar times subtract correctly across midnight or a year's
// end.
std::int64_t ToMinutes(const SYSTEMTIME& st) {
  FILETIME ft{};
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  const std::int64_t ticks = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return ticks / 600000000LL;
}

}  // namespace

TTimeZoneInformation GetTimeZoneInformationAt(std::int64_t unix_seconds) {
  TTimeZoneInformation info;
  const std::int64_t ticks = unix_seconds * 10000000LL + kEpochDifference;
  if (ticks < 0) return info;
  FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{}, local{};
  if (!FileTimeToSystemTime(&ft, &utc)) return info;
  // The zone's rules for that instant's year, as the system applies them.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return info;
  TIME_ZONE_INFORMATION tzi{};
  const DWORD id = ::GetTimeZoneInformation(&tzi);
  if (id == TIME_ZONE_ID_INVALID) return info;
  // UTC 00:30 against local 09:30 the same day gives -540.
  info.Bias = static_cast<std::int32_t>(ToMinutes(utc) - ToMinutes(local));
  // A zone without daylight rules is standard time all year.
  const bool daylight = id != TIME_ZONE_ID_UNKNOWN && tzi.DaylightDate.wMonth != 0 &&
                        info.Bias == tzi.Bias + tzi.DaylightBias && tzi.DaylightBias != 0;
  // The system's id describes the present, so the state at the instant is told from its bias: with
  // a zone Bias of -60 and a DaylightBias of -60, -120 is daylight time and -60 standard.
  info.Id = daylight ? TTimeZoneId::Daylight : TTimeZoneId::Standard;
  return info;
}

TTimeZoneInformation GetTimeZoneInformation() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return GetTimeZoneInformationAt((ticks - kEpochDifference) / 10000000LL);
}
