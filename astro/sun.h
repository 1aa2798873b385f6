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
