// Moon age, phase angle and illuminated fraction (chapter 48), distances and
// apparent diameters of the sun and the moon.
#pragma once

#include "astro/calendar.h"

Extended MoonPhaseAngle(TDateTime t);    // degrees, + waxing, - waning
Extended MoonAge(TDateTime t);           // days, 0 <= x < 29.530589
Extended MoonIllumination(TDateTime t);  // 0 new .. 1 full
Extended SunDistance(TDateTime t);       // astronomical units
Extended MoonDistance(TDateTime t);      // kilometres
Extended SunDiameter(TDateTime t);       // arcseconds
Extended MoonDiameter(TDateTime t);      // arcseconds

// The signed phase angle of MoonPhaseAngle for given positions of the sun
// and the moon.
Extended PhaseAngleOf(const TCelestialCoord& sun, const TCelestialCoord& moon);
