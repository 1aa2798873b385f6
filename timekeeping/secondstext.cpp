#include "timekeeping/secondstext.h"

#include "platform/sysutils.h"

std::string SecondsText(std::int64_t ns, int decimals, const std::string& decimal) {
  const std::int64_t value = decimals == 3 ? NearestMillisecond(ns) : Round(static_cast<long double>(ns) / 1000.0L);
  return FixedPointText(value, decimals == 3 ? 3 : 6, TDecimals::All, decimal);
}
