#include "platform/timezone.h"

std::int32_t TimeZoneBias() {
  const TTimeZoneInformation info = GetTimeZoneInformation();
  // A zone without daylight rules is in standard time all year and has its
  // bias like any other; only a system that cannot say gives 0.
  return info.Id == TTimeZoneId::Unknown ? 0 : info.Bias;
}
