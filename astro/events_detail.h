// Inner steps of the rise/set, season and eclipse routines, for the engine
// itself and its tests. Not part of the engine's interface.
#pragma once

#include <cstdint>

#include "astro/calendar.h"
#include "astro/eclipse.h"
#include "astro/risesettransit.h"
#include "astro/seasons.h"

namespace astro_detail {

// The mean instant JDE0 of an equinox or solstice (Tables 27.A, 27.B),
// before the periodic terms; E_OutOfAlgorithRange outside -1000..3000.
Extended SeasonMeanInstant(std::int32_t year, TSeason season);

// What the rise/set correction of one day needs from its computation:
// positions at 0 h of the day before, the day and the day after.
struct TRiseSetDay {
  Extended Alpha[3];   // right ascensions, degrees
  Extended Delta[3];   // declinations, degrees
  Extended Theta0;     // Greenwich mean sidereal time at 0 h of the day
  Extended Latitude;   // degrees north
  Extended Longitude;  // degrees west
  Extended H0;         // standard altitude, degrees
};

// The correction of the day fraction m: kind 0 transit, 1 rise, 2 set; any
// other kind gives 0. EZeroDivide for a rise or set whose hour angle has a
// sine of 0.
Extended EventCorrection(const TRiseSetDay& day, int kind, Extended m);

// Rise, set and transit of one day at once. Every event of the method costs
// the same three positions and the same three corrections, and raises the
// same errors, so asking for each event separately gives these results.
struct TRiseSetTimes {
  TDateTime Rise, Set, Transit;
};
TRiseSetTimes RiseSetTransitTimes(TRiseSetBody body, TDateTime date, Extended latitude, Extended longitude);

// The body's position at an instant as the method takes it: geocentric,
// with its horizontal parallax in Parallax (what the moon's standard
// altitude takes). The lunar calendar keeps one per day for its finder.
TCelestialCoord RiseSetPosition(TRiseSetBody body, TDateTime t);

// One evaluation of a new moon (solar) or full moon (lunar).
struct TEclipseEvaluation {
  TEclipseKind Kind = TEclipseKind::NoEclipse;
  bool QuickTestPassed = false;  // |sin F| <= 0.36; the rest is 0 otherwise
  Extended JDE = 0;              // greatest eclipse, or the mean phase after a failed quick test
  Extended Gamma = 0;
  Extended U = 0;
  Extended UmbralMagnitude = 0;     // lunar only
  Extended PenumbralMagnitude = 0;  // lunar only
};

// The new or full moon of lunation n (k = n, or n + 0.5 for the full moon).
TEclipseEvaluation EvaluateEclipse(std::int32_t n, bool solar);

}  // namespace astro_detail
