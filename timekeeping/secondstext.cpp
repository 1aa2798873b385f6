#include "timekeeping/secondstext.h"

#include <algorithm>

const TFormatSettings kFileNumbers;

namespace {

// The count of 10^-decimals seconds that `ns` rounds to, half to even.
std::int64_t Units(std::int64_t ns, int decimals) {
  if (decimals == 3) return NearestMillisecond(ns);
  std::int64_t unit = 1;
  for (int i = decimals; i < 9; ++i) unit *= 10;
  return Round(static_cast<long double>(ns) / static_cast<long double>(unit));
}

}  // namespace

std::string SecondsText(std::int64_t ns, int decimals, const TFormatSettings& settings) {
  decimals = std::clamp(decimals, 0, 9);
  return FixedPointText(Units(ns, decimals), decimals, TDecimals::All, settings.DecimalSeparator);
}

bool SecondsRoundToZero(std::int64_t ns, int decimals) { return Units(ns, std::clamp(decimals, 0, 9)) == 0; }
