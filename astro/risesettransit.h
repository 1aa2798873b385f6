// Rise, transit and set (chapter 15) from geocentric positions; the moon's
// standard altitude carries its parallax. Latitude positive north; longitude
// positive WEST.
#pragma once

#include <cstdint>

#include "astro/calendar.h"

TDateTime SunRise(TDateTime date, Extended latitude, Extended longitude);
TDateTime SunSet(TDateTime date, Extended latitude, Extended longitude);
TDateTime SunTransit(TDateTime date, Extended latitude, Extended longitude);
TDateTime MoonRise(TDateTime date, Extended latitude, Extended longitude);
TDateTime MoonSet(TDateTime date, Extended latitude, Extended longitude);
TDateTime MoonTransit(TDateTime date, Extended latitude, Extended longitude);

enum class TRiseSetBody : std::uint8_t { Sun, Moon };
// event: 0 rise, 1 set, 2 transit; any other gives 0.
TDateTime RiseSetTransit(TRiseSetBody body, int event, TDateTime date, Extended latitude, Extended longitude);
// Three-point interpolation of an angle across the -180/+180 seam (eq. 3.3).
Extended Interpolate3(Extended y1, Extended y2, Extended y3, Extended n);
// Topocentric right ascension, declination and horizontal parallax of the
// moon (chapters 11 and 40). Rise and set do not take it: their standard
// altitude holds the parallax already.
void Topocentric(TCelestialCoord& c, TDateTime t, Extended latitude, Extended longitude, Extended height);
