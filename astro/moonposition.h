// Moon position: the lunar theory of chapter 47 (Tables 47.A and 47.B).
#pragma once

#include "astro/calendar.h"

// Fills Longitude, Latitude, Distance, RightAscension and Declination.
void MoonPosition(TDateTime t, TCelestialCoord& c);
