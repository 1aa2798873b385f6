// Moon age, phase angle and illuminated fraction after chapter 48 of Meeus,
// "Astronomical Algorithms" (eqs. 48.1 to 48.3, the sun's latitude taken as
// 0), distances of the sun and the moon and their apparent diameters.
#include "astro/moonage.h"

#include <cmath>
#include <numbers>

#include "astro/moonposition.h"
#include "astro/sun.h"

namespace {

constexpr Extended kPi = std::numbers::pi_v<long double>;
constexpr Extended kSynodicMonth = 29.530589L;

struct TSunAndMoon {
  TCelestialCoord sun, moon;
};

TSunAndMoon PositionsAt(TDateTime t) {
  TSunAndMoon p;
  SunPosition(t, p.sun);
  MoonPosition(t, p.moon);
  return p;
}

// The moon's distance east of the sun along the ecliptic, 0..360.
Extended Elongation(const TSunAndMoon& p) { return NormalizeDegrees(p.moon.Longitude - p.sun.Longitude); }

}  // namespace

Extended PhaseAngleOf(const TCelestialCoord& sun, const TCelestialCoord& moon) {
  const Extended c = CosDeg(moon.Latitude) * CosDeg(moon.Longitude - sun.Longitude);
  const Extended psi = std::acos(c);  // geocentric elongation, eq. 48.2
  const Extended numerator = sun.Distance * std::sin(psi);
  const Extended denominator = moon.Distance - sun.Distance * std::cos(psi);
  // eq. 48.3. The denominator vanishes when the angle sun-moon-earth is a
  // right angle: the phase angle is then exactly 90, not a division fault.
  const Extended i = denominator == 0 ? kPi / 2 : std::atan(numerator / denominator);
  Extended angle = i < 0 ? i * (1.0L / kPi) * 180.0L + 180.0L : i * (1.0L / kPi) * 180.0L;
  if (NormalizeDegrees(moon.Longitude - sun.Longitude) > 180) angle = -angle;
  return angle;
}

Extended MoonPhaseAngle(TDateTime t) {
  const TSunAndMoon p = PositionsAt(t);
  return PhaseAngleOf(p.sun, p.moon);
}

Extended MoonAge(TDateTime t) { return Elongation(PositionsAt(t)) * (1.0L / 360.0L) * kSynodicMonth; }

Extended MoonIllumination(TDateTime t) { return (CosDeg(MoonPhaseAngle(t)) + 1) * 0.5L; }  // eq. 48.1

Extended SunDistance(TDateTime t) {
  TCelestialCoord sun;
  SunPosition(t, sun);
  return sun.Distance * (1.0L / AstronomicalUnit);
}

Extended MoonDistance(TDateTime t) {
  TCelestialCoord moon;
  MoonPosition(t, moon);
  return moon.Distance;
}

// The sun's semidiameter at 1 AU is 959.63".
Extended SunDiameter(TDateTime t) { return 959.63L / SunDistance(t) * 2; }

// The moon's semidiameter is 358473400" km divided by its distance.
Extended MoonDiameter(TDateTime t) { return 358473400.0L / MoonDistance(t) * 2; }
