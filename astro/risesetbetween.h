// Rise, set and transit of the sun or the moon between two instants, such as
// a local day of 23, 24 or 25 hours (chapter 15): the altitude follows the
// three-day interpolation (eq. 3.3) of geocentric positions at 0 h UT of
// each day. Where the interpolation method decides the stretch, its
// corrections are iterated to convergence; where it cannot (near the poles,
// near a grazing crossing, two events of a kind in a day, an event at the
// stretch's edge) the altitude is scanned over the stretch and each change of
// side refined by bisection, so that whether an event happens is always
// decided by the altitude itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "astro/calendar.h"

// The body's geocentric position at 0 h UT of a day (whole TDateTime days)
// with its horizontal parallax in Parallax: what
// astro_detail::RiseSetPosition gives.
using TDailyPosition = std::function<const TCelestialCoord&(int day)>;

// The geocentric altitude of the body's centre that an event is about: Fixed
// degrees plus ParallaxFactor times the body's parallax. Seen from the place
// the body stands lower by its parallax: the sun's centre seen from the
// place at -50' (rise and set), -6, -12 or -18 degrees (the twilights) is
// Fixed -0.8333 (or -6 ...) and ParallaxFactor 1; the moon's upper limb seen
// from the place at -34' is -34/60 and 0.7275, its semidiameter being 0.2725
// of its parallax.
struct TEventAltitude {
  Extended Fixed = 0;
  Extended ParallaxFactor = 0;
};

enum class TEventFinding : std::uint8_t { Decide, Scan };

struct TEventsBetween {
  std::vector<TDateTime> Rises, Sets;  // UT, in time order, within [start, end)
  // When the body neither rises nor sets in the stretch: 1 above the
  // altitude throughout, -1 below; 0 otherwise.
  int Stays = 0;
  Extended DaysAbove = 0;  // time spent above the altitude within the stretch
  bool Scanned = false;    // the interpolation method could not decide
};

// The events of one body and altitude at one place, for any stretches. It
// keeps each UT day's positions and the method's results for it, so the
// days of a month share them.
class TRiseSetFinder {
public:
  // Latitude north, longitude WEST.
  TRiseSetFinder(TDailyPosition position, Extended latitude, Extended longitude, const TEventAltitude& altitude);
  ~TRiseSetFinder();
  TRiseSetFinder(const TRiseSetFinder&) = delete;
  TRiseSetFinder& operator=(const TRiseSetFinder&) = delete;

  // The rises and sets in [start, end) (UT). TEventFinding::Scan scans the
  // altitude even where the method would decide; both give the same events
  // to a fraction of a second.
  TEventsBetween Between(TDateTime start, TDateTime end, TEventFinding finding = TEventFinding::Decide);
  // The upper transits in [start, end) (UT), in time order: the body crosses
  // the meridian whether it is up or not.
  std::vector<TDateTime> TransitsBetween(TDateTime start, TDateTime end);

  class TImpl;

private:
  TDailyPosition position_;
  std::unique_ptr<TImpl> impl_;
};
