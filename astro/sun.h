// Sun position: the low-accuracy solar theory of chapter 25, nutation and
// obliquity of chapter 22 (31 terms), and the ecliptic-to-equatorial step
// shared with the moon.
#pragma once

#include "astro/calendar.h"

// Fills Longitude, Latitude (0), Distance, RightAscension and Declination.
void SunPosition(TDateTime t, TCelestialCoord& c);
// Adds the nutation in longitude to c.Longitude (reduced to 0..360) and sets
// RightAscension and Declination with the true obliquity of date.
void ApplyNutationAndEquatorial(TCelestialCoord& c, TDateTime t);
// Copies what a position gives (longitude, latitude, distance, right
// ascension, declination); the rest of `to`, the parallax, stays as it is.
void KeepPosition(const TCelestialCoord& from, TCelestialCoord& to);

// Nutation in longitude and in obliquity and the true obliquity of the
// ecliptic at an instant, all in degrees (chapter 22, 31 terms).
struct TNutation {
  Extended Longitude = 0;      // delta psi
  Extended Obliquity = 0;      // delta epsilon
  Extended TrueObliquity = 0;  // epsilon = epsilon0 + delta epsilon
};
TNutation Nutation(TDateTime t);

// The geometric figures of the solar theory at an instant: true longitude L
// (degrees, 0..360), eccentricity e of the Earth's orbit and radius vector R
// (astronomical units).
struct TSolarElements {
  Extended TrueLongitude = 0;
  Extended Eccentricity = 0;
  Extended RadiusVector = 0;
};
TSolarElements SolarElements(TDateTime t);
