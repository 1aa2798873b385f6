// Moon position: the lunar theory of chapter 47 (Tables 47.A and 47.B).
#pragma once

#include "astro/calendar.h"

// Fills Longitude, Latitude, Distance, RightAscension and Declination.
void MoonPosition(TDateTime t, TCelestialCoord& c);

// The figures of the lunar theory at an instant: T (Julian centuries from
// J2000.0), the mean elements L', D, M, M' and F (degrees, not reduced), the
// eccentricity factor E and the three sums of the periodic terms, additive
// terms included: longitude and latitude in 0.000001 degree, distance in
// 0.001 km.
struct TLunarSums {
  Extended T = 0;
  Extended Lprime = 0, D = 0, M = 0, Mprime = 0, F = 0;
  Extended E = 0;
  Extended SumL = 0, SumB = 0, SumR = 0;
};
TLunarSums LunarSums(TDateTime t);
