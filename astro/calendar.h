// Calendar, angle and coordinate primitives: Julian day (chapter 7),
// mean sidereal time at Greenwich (chapter 12), degree trigonometry, the
// coordinate record and the engine's exceptions.
#pragma once

#include "platform/sysutils.h"

// The engine computes in 80-bit extended precision.
using Extended = long double;

// The position of the sun or the moon at one instant.
struct TCelestialCoord {
  Extended Longitude = 0;       // apparent geocentric ecliptic longitude, 0 <= x < 360
  Extended Latitude = 0;        // geocentric ecliptic latitude; 0 for the sun
  Extended Distance = 0;        // centre to centre, kilometres
  Extended RightAscension = 0;  // apparent, -180 < x <= 180
  Extended Declination = 0;     // apparent, -90..90
  Extended Parallax = 0;        // equatorial horizontal parallax; topocentric step only
};

class E_NoRiseSet : public Exception {
public:
  E_NoRiseSet() : Exception("No rises or sets calculable") {}
};

class E_OutOfAlgorithRange : public Exception {
public:
  E_OutOfAlgorithRange() : Exception("Out of range of the algorithm") {}
};

// Kilometres per astronomical unit.
constexpr Extended AstronomicalUnit = 149597869.0L;

Extended NormalizeDegrees(Extended x);
Extended SinDeg(Extended x);
Extended CosDeg(Extended x);
Extended TanDeg(Extended x);
Extended ArcTan2Deg(Extended y, Extended x);
Extended ArcSinDeg(Extended x);  // EInvalidOp outside -1..1
Extended ArcCosDeg(Extended x);  // EInvalidOp outside -1..1
Extended ArcTanDeg(Extended x);

// 0 for instants up to 1582-10-14 00:00.
Extended JulianDay(TDateTime t);
// 0 for Julian days before 2299160.5 (1582-10-15 00:00).
TDateTime DateTimeFromJulianDay(Extended jd);
// Greenwich mean sidereal time, degrees, 0 <= x < 360 (eq. 12.4).
Extended SiderealTime(TDateTime t);
