// Sun position after chapter 25 of Meeus, "Astronomical Algorithms" (the
// low-accuracy solar theory), with the nutation and obliquity of chapter 22
// truncated to the 31 largest terms of Table 22.A, and the ecliptic-to-
// equatorial conversion of chapter 13 (eqs. 13.3 and 13.4).
#include "astro/sun.h"

#include <cstdint>

#include "astro/last_answer.h"

namespace {

// One row of Table 22.A. S and C in 0.0001 arcsecond; their rates S1 and C1
// in tenths of that unit per Julian century.
struct TNutationTerm {
  std::int8_t D, M, Mprime, F, Omega;
  std::int32_t S, S1, C, C1;
};

// The first 31 rows of Table 22.A: every term with |S| >= 15.
constexpr TNutationTerm kNutationTerms[31] = {
    {0, 0, 0, 0, 1, -171996, -1742, 92025, 89},
    {-2, 0, 0, 2, 2, -13187, -16, 5736, -31},
    {0, 0, 0, 2, 2, -2274, -2, 977, -5},
    {0, 0, 0, 0, 2, 2062, 2, -895, 5},
    {0, 1, 0, 0, 0, 1426, -34, 54, -1},
    {0, 0, 1, 0, 0, 712, 1, -7, 0},
    {-2, 1, 0, 2, 2, -517, 12, 224, -6},
    {0, 0, 0, 2, 1, -386, -4, 200, 0},
    {0, 0, 1, 2, 2, -301, 0, 129, -1},
    {-2, -1, 0, 2, 2, 217, -5, -95, 3},
    {-2, 0, 1, 0, 0, -158, 0, 0, 0},
    {-2, 0, 0, 2, 1, 129, 1, -70, 0},
    {0, 0, -1, 2, 2, 123, 0, -53, 0},
    {2, 0, 0, 0, 0, 63, 0, 0, 0},
    {0, 0, 1, 0, 1, 63, 1, -33, 0},
    {2, 0, -1, 2, 2, -59, 0, 26, 0},
    {0, 0, -1, 0, 1, -58, -1, 32, 0},
    {0, 0, 1, 2, 1, -51, 0, 27, 0},
    {-2, 0, 2, 0, 0, 48, 0, 0, 0},
    {0, 0, -2, 2, 1, 46, 0, -24, 0},
    {2, 0, 0, 2, 2, -38, 0, 16, 0},
    {0, 0, 2, 2, 2, -31, 0, 13, 0},
    {0, 0, 2, 0, 0, 29, 0, 0, 0},
    {-2, 0, 1, 2, 2, 29, 0, -12, 0},
    {0, 0, 0, 2, 0, 26, 0, 0, 0},
    {-2, 0, 0, 2, 0, -22, 0, 0, 0},
    {0, 0, -1, 2, 1, 21, 0, -10, 0},
    {0, 2, 0, 0, 0, 17, -1, 0, 0},
    {2, 0, -1, 0, 1, 16, 0, -8, 0},
    {-2, 2, 0, 2, 2, -16, 1, 7, 0},
    {0, 1, 0, 0, 1, -15, 0, 9, 0},
};

constexpr Extended kInvAU = 1.0L / AstronomicalUnit;

// Julian centuries from J2000.0, without delta T.
Extended CenturiesOf(TDateTime t) { return (JulianDay(t) - 2451545.0L) * (1.0L / 36525.0L); }

// Longitude of the ascending node of the moon's mean orbit, degrees, not reduced.
Extended NodeLongitude(Extended T) {
  return 125.04452L + T * (-1934.136261L + T * (0.0020708L + T * (1.0L / 450000.0L)));
}

}  // namespace

namespace {

TNutation NutationAt(TDateTime t) {
  const Extended T = CenturiesOf(t);
  const Extended D = NormalizeDegrees(297.85036L + T * (445267.11148L + T * (-0.0019142L + T * (1.0L / 189474.0L))));
  const Extended M = NormalizeDegrees(357.52772L + T * (35999.05034L + T * (-0.0001603L - T * (1.0L / 300000.0L))));
  const Extended Mprime =
      NormalizeDegrees(134.96298L + T * (477198.867398L + T * (0.0086972L + T * (1.0L / 56250.0L))));
  const Extended F = NormalizeDegrees(93.27191L + T * (483202.017538L + T * (-0.0036825L + T * (1.0L / 327270.0L))));
  const Extended Omega = NormalizeDegrees(NodeLongitude(T));

  Extended longitudeSum = 0;
  Extended obliquitySum = 0;
  for (const TNutationTerm& row : kNutationTerms) {
    const Extended arg = D * row.D + M * row.M + Mprime * row.Mprime + F * row.F + Omega * row.Omega;
    longitudeSum += SinDeg(arg) * (row.S + T * row.S1 * 0.1L);
    obliquitySum += CosDeg(arg) * (row.C + T * row.C1 * 0.1L);
  }

  TNutation n;
  n.Longitude = longitudeSum * 0.0001L * (1.0L / 3600.0L);
  n.Obliquity = obliquitySum * 0.0001L * (1.0L / 3600.0L);
  // Mean obliquity in arcseconds (eq. 22.2), then the true obliquity.
  const Extended eps0 = 84381.448L + T * (-46.815L + T * (-0.00059L + T * 0.001813L));
  n.TrueObliquity = eps0 * (1.0L / 3600.0L) + n.Obliquity;
  return n;
}

}  // namespace

TNutation Nutation(TDateTime t) {
  thread_local TLastAnswer<TNutation> last;
  return last.Get(t, [t] { return NutationAt(t); });
}

void ApplyNutationAndEquatorial(TCelestialCoord& c, TDateTime t) {
  const TNutation n = Nutation(t);
  const Extended eps = n.TrueObliquity;
  c.Longitude = NormalizeDegrees(c.Longitude + n.Longitude);
  const Extended lambda = c.Longitude;
  const Extended beta = c.Latitude;
  c.RightAscension = ArcTan2Deg(SinDeg(lambda) * CosDeg(eps) - TanDeg(beta) * SinDeg(eps), CosDeg(lambda));
  c.Declination = ArcSinDeg(SinDeg(beta) * CosDeg(eps) + CosDeg(beta) * SinDeg(eps) * SinDeg(lambda));
}

void KeepPosition(const TCelestialCoord& from, TCelestialCoord& to) {
  to.Longitude = from.Longitude;
  to.Latitude = from.Latitude;
  to.Distance = from.Distance;
  to.RightAscension = from.RightAscension;
  to.Declination = from.Declination;
}

TSolarElements SolarElements(TDateTime t) {
  const Extended T = CenturiesOf(t);
  const Extended L0 = 280.46645L + T * (36000.76983L + T * 0.0003032L);
  const Extended e = 0.016708617L + T * (-0.000042037L - T * 0.0000001236L);
  const Extended M = 357.5291L + T * (35999.0503L + T * (-0.0001559L - T * 0.00000048L));
  // Equation of the centre.
  const Extended C = (1.9146L + T * (-0.004817L - T * 0.000014L)) * SinDeg(M) +
                     (0.019993L - 0.000101L * T) * SinDeg(2 * M) + 0.00029L * SinDeg(3 * M);
  TSolarElements s;
  s.TrueLongitude = NormalizeDegrees(L0 + C);
  s.Eccentricity = e;
  const Extended v = M + C;                                           // true anomaly
  s.RadiusVector = 1.000001018L * (1 - e * e) / (1 + e * CosDeg(v));  // eq. 25.5
  return s;
}

namespace {

TCelestialCoord SunPositionAt(TDateTime t) {
  TCelestialCoord c;
  const Extended T = CenturiesOf(t);
  const TSolarElements s = SolarElements(t);
  c.Distance = s.RadiusVector * AstronomicalUnit;
  // The chapter's short correction for nutation and aberration, then the
  // aberration 20.4898" / R as well; the 31-term nutation follows below.
  const Extended Ra = c.Distance * kInvAU;
  c.Longitude = NormalizeDegrees(s.TrueLongitude - 0.00569L - 0.00478L * SinDeg(NodeLongitude(T)) - 0.0056916111L / Ra);
  c.Latitude = 0;
  ApplyNutationAndEquatorial(c, t);
  return c;
}

}  // namespace

void SunPosition(TDateTime t, TCelestialCoord& c) {
  thread_local TLastAnswer<TCelestialCoord> last;
  KeepPosition(last.Get(t, [t] { return SunPositionAt(t); }), c);
}
