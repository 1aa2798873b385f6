/*
 * Gets the zone's state from the C library's local time for an instant.
 */
#include <ctime>

#include "platform/timezone.h"

TTimeZoneInformation GetTimeZoneInformationAt(std::int64_t unix_seconds) {
  TTimeZoneInformation info;
  const time_t t = static_cast<time_t>(unix_seconds);
  std::tm tm{};
  tzset();  // follow a changed TZ, as localtime() itself would
  // On failure the caller gets the defaults, Unknown and 0.
  if (localtime_r(&t, &tm) == nullptr) return info;
  info.Id = tm.tm_isdst > 0 ? TTimeZoneId::Daylight : TTimeZoneId::Standard;
  // tm_gmtoff is seconds east of UTC, hence the sign: 32400 gives -540.
  info.Bias = static_cast<std::int32_t>(-tm.tm_gmtoff / 60);
  return info;
}

TTimeZoneInformation GetTimeZoneInformation() { return GetTimeZoneInformationAt(std::time(nullptr)); }
