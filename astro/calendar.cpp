// Julian day (chapter 7), sidereal time (chapter 12) and degree routines.
#include "astro/calendar.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr Extended kPi = std::numbers::pi_v<long double>;
constexpr Extended kInvPi = 1.0L / kPi;
constexpr Extended kDegToRad = kPi * (1.0L / 180.0L);

Extended CheckFinite(Extended x) {
  if (std::isnan(x)) throw EInvalidOp();
  if (std::isinf(x)) throw EOverflow();
  return x;
}

Extended ToDegrees(Extended radians) { return radians * 180.0L * kInvPi; }

// sqrt(1 - x^2), the fault of a negative radicand raised as the processor
// would raise it.
Extended Cofactor(Extended x) {
  const Extended radicand = 1.0L - x * x;
  if (!(radicand >= 0.0L)) throw EInvalidOp();
  return std::sqrt(radicand);
}

// The sine (or with cosine = true the cosine) of r degrees, 0 <= r < 360.
// The angle is brought within 45 degrees of a quadrant boundary in degrees,
// where the subtraction is exact: the long double sine then needs no slow
// argument reduction of its own, which halves the engine's time.
Extended SinCosOfReduced(Extended r, bool cosine) {
  const auto quadrant = static_cast<int>(std::rint(r * (1.0L / 90.0L)));
  const Extended rest = (r - 90.0L * quadrant) * kDegToRad;
  switch ((quadrant + (cosine ? 1 : 0)) & 3) {
    case 0:
      return std::sin(rest);
    case 1:
      return std::cos(rest);
    case 2:
      return -std::sin(rest);
    default:
      return -std::cos(rest);
  }
}

}  // namespace

Extended NormalizeDegrees(Extended x) {
  CheckFinite(x);
  // The whole number of turns must fit a signed 32-bit integer.
  const Extended turns = x * (1.0L / 360.0L);
  if (!(std::fabs(turns) < static_cast<Extended>(std::numeric_limits<std::int32_t>::max()) + 0.5L)) throw EInvalidOp();
  // Ties to even, as Round does; rint under the default rounding mode is the
  // same and an order of magnitude cheaper than nearbyint, and every sine
  // and cosine of the engine passes through here.
  const auto n = static_cast<std::int32_t>(std::rint(turns));
  Extended r = x - static_cast<Extended>(360LL * n);
  while (r < 0) r += 360.0L;
  // A tiny negative r rounds up to exactly 360 when 360 is added.
  if (r >= 360.0L) r = 0;
  return r;
}

Extended SinDeg(Extended x) { return SinCosOfReduced(NormalizeDegrees(x), false); }
Extended CosDeg(Extended x) { return SinCosOfReduced(NormalizeDegrees(x), true); }
Extended TanDeg(Extended x) { return CheckFinite(std::tan(NormalizeDegrees(x) * kDegToRad)); }

Extended ArcTan2Deg(Extended y, Extended x) { return ToDegrees(std::atan2(CheckFinite(y), CheckFinite(x))); }
Extended ArcSinDeg(Extended x) { return ToDegrees(std::atan2(CheckFinite(x), Cofactor(x))); }
Extended ArcCosDeg(Extended x) { return ToDegrees(std::atan2(Cofactor(CheckFinite(x)), x)); }
Extended ArcTanDeg(Extended x) { return ToDegrees(std::atan(CheckFinite(x) / 1.0L)); }

Extended JulianDay(TDateTime t) {
  if (EncodeDate(1582, 10, 14) >= t) return 0;
  return static_cast<Extended>(t) + (2451544.5L - EncodeDate(2000, 1, 1));
}

TDateTime DateTimeFromJulianDay(Extended jd) {
  const Extended limit = JulianDay(EncodeDate(1582, 10, 15));
  if (CheckFinite(jd) < limit) return 0;
  return static_cast<TDateTime>(EncodeDate(2000, 1, 1) + (jd - 2451544.5L));
}

Extended SiderealTime(TDateTime t) {
  const Extended jd = JulianDay(t);
  const Extended d = jd - 2451545.0L;
  const Extended T = d * (1.0L / 36525.0L);
  const Extended theta = 280.46061837L + 360.98564736629L * d + T * T * (0.000387933L - T * (1.0L / 38710000.0L));
  return NormalizeDegrees(theta);
}
