/*
 * Turns nanoseconds into decimal text by integer arithmetic alone; the zero test shares the
 * rounding and the clamp, so it agrees with the text.
 */
#include "timekeeping/secondstext.h"

#include <algorithm>

const TFormatSettings kFileNumbers;

namespace {

// The count of 10^-decimals seconds that `ns` rounds to, half to even.
std::int64_t Units(std::int64_t ns, int decimals) {
  // With 3 decimals the unit is 1'000'000 ns: 42'500'000 ns lies halfway and gives the even 42,
  // shown as "0.042".
  std::int64_t unit = 1;
  for (int i = decimals; i < 9; ++i) unit *= 10;
  return DivideRoundingHalfToEven(ns, unit);
}

}  // namespace

void AppendSecondsText(std::string& out, std::int64_t ns, int decimals, const TFormatSettings& settings) {
  decimals = std::clamp(decimals, 0, 9);
  AppendFixedPointText(out, Units(ns, decimals), decimals, TDecimals::All, settings.DecimalSeparator);
}

std::string SecondsText(std::int64_t ns, int decimals, const TFormatSettings& settings) {
  std::string text;
  AppendSecondsText(text, ns, decimals, settings);
  return text;
}

bool SecondsRoundToZero(std::int64_t ns, int decimals) { return Units(ns, std::clamp(decimals, 0, 9)) == 0; }
