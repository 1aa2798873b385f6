#include "astro/risesetbetween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "astro/risesettransit.h"

namespace {

// The hour angle's advance in a day of the method's correction (chapter 15).
constexpr Extended kSiderealRate = 360.985647L;
// A day's |cos H0| at each of its three positions at most this, the body
// rises and sets every day well clear of grazing: its up and down arcs are
// at least 36 degrees of hour angle, over two hours.
constexpr Extended kClearCosH0 = 0.95L;
constexpr int kIterations = 12;
constexpr Extended kConverged = 1e-6L;  // days, 0.09 s
// An event this close to the stretch's edge is left to the scan.
constexpr Extended kEdge = 2.0L / 1440;
// Two results of neighbouring days closer than this are one event: the sun
// and the moon come back to an altitude only hours later.
constexpr Extended kSameEvent = 1.0L / 1440;
constexpr Extended kScanStep = 1.0L / 24;

// The altitude and hour angle of the body from the interpolated positions.
class TCurve {
public:
  TCurve(const TDailyPosition& position, Extended latitude, Extended longitude, const TEventAltitude& altitude)
      : position_(position),
        longitude_(longitude),
        altitude_(altitude),
        sin_phi_(SinDeg(latitude)),
        cos_phi_(CosDeg(latitude)) {}

  struct TPoint {
    Extended H;      // hour angle, -180 < H <= 180
    Extended Delta;  // declination
    Extended Above;  // altitude over the event's altitude, degrees
  };

  TPoint At(Extended t) {
    const int day = static_cast<int>(std::floor(t));
    const TDay& d = Day(day);
    const Extended n = t - day;
    const Extended alpha = Interpolate3(d.Alpha[0], d.Alpha[1], d.Alpha[2], n);
    const Extended delta = Interpolate3(d.Delta[0], d.Delta[1], d.Delta[2], n);
    Extended h0 = altitude_.Fixed;
    if (altitude_.ParallaxFactor != 0)
      h0 += altitude_.ParallaxFactor * Interpolate3(d.Parallax[0], d.Parallax[1], d.Parallax[2], n);
    Extended H = NormalizeDegrees(d.Theta0 + kSiderealRate * n - longitude_ - alpha);
    if (H > 180) H -= 360;
    const Extended sin_h = std::clamp<Extended>(sin_phi_ * SinDeg(delta) + cos_phi_ * CosDeg(delta) * CosDeg(H), -1, 1);
    return {H, delta, ArcSinDeg(sin_h) - h0};
  }

  // The interpolation method's first guesses for UT day `day` (chapter 15):
  // transit, rise and set as day fractions in [0, 1); no rise or set where
  // the body is not clear of grazing on that day.
  struct TGuess {
    Extended Transit = 0;
    std::optional<Extended> Rise, Set;
  };
  TGuess Guess(int day) {
    const TDay& d = Day(day);
    TGuess guess;
    guess.Transit = Fraction((d.Alpha[1] + longitude_ - d.Theta0) / 360);
    if (cos_phi_ < 1e-6L) return guess;
    Extended cos_h0[3];
    for (int i = 0; i < 3; ++i) {
      const Extended h0 = altitude_.Fixed + altitude_.ParallaxFactor * d.Parallax[i];
      cos_h0[i] = (SinDeg(h0) - sin_phi_ * SinDeg(d.Delta[i])) / (cos_phi_ * CosDeg(d.Delta[i]));
      if (std::fabs(cos_h0[i]) > kClearCosH0) return guess;
    }
    const Extended H0 = ArcCosDeg(cos_h0[1]);
    guess.Rise = Fraction(guess.Transit - H0 / 360);
    guess.Set = Fraction(guess.Transit + H0 / 360);
    return guess;
  }

  // The correction of chapter 15 iterated from t: a transit (kind 0), rise
  // (1) or set (2); nothing where it does not converge on such an event.
  std::optional<Extended> Converge(int kind, Extended t) {
    for (int i = 0; i < kIterations; ++i) {
      const TPoint p = At(t);
      Extended step = 0;
      if (kind == 0) {
        step = -p.H / 360;
      } else {
        const Extended slope = 360 * CosDeg(p.Delta) * cos_phi_ * SinDeg(p.H);
        if (std::fabs(slope) < 1e-3L) return std::nullopt;
        step = p.Above / slope;
      }
      // A step of more than a few hours has left the event it started for.
      if (std::fabs(step) > 0.25L) return std::nullopt;
      t += step;
      if (std::fabs(step) < kConverged) {
        // A rise east of the meridian, a set west of it.
        if (kind != 0 && (kind == 1) != (p.H < 0)) return std::nullopt;
        return t;
      }
    }
    return std::nullopt;
  }

  Extended AboveAt(Extended t) { return At(t).Above; }

  // The method's converged events of UT day `day`, each computed once:
  // nothing for an event where it does not converge, and no rise or set on
  // a day not clear of grazing.
  struct TMethod {
    int Number;
    std::optional<Extended> Transit, Rise, Set;
    bool Clear;
  };
  const TMethod& Method(int day) {
    for (const TMethod& m : methods_)
      if (m.Number == day) return m;
    const TGuess guess = Guess(day);
    TMethod m{day, Converge(0, day + guess.Transit), std::nullopt, std::nullopt, guess.Rise && guess.Set};
    if (m.Clear) {
      m.Rise = Converge(1, day + *guess.Rise);
      m.Set = Converge(2, day + *guess.Set);
    }
    methods_.push_back(m);
    return methods_.back();
  }

private:
  struct TDay {
    int Number;
    Extended Alpha[3], Delta[3], Parallax[3], Theta0;
  };

  static Extended Fraction(Extended m) {
    m -= std::trunc(m);
    return m < 0 ? m + 1 : m;
  }

  const TDay& Day(int day) {
    for (const TDay& d : days_)
      if (d.Number == day) return d;
    TDay d{};
    d.Number = day;
    d.Theta0 = SiderealTime(day);
    for (int i = 0; i < 3; ++i) {
      const TCelestialCoord& c = position_(day - 1 + i);
      d.Alpha[i] = c.RightAscension;
      d.Delta[i] = c.Declination;
      d.Parallax[i] = c.Parallax;
    }
    days_.push_back(d);
    return days_.back();
  }

  const TDailyPosition& position_;
  Extended longitude_;
  TEventAltitude altitude_;
  Extended sin_phi_, cos_phi_;
  std::deque<TDay> days_;  // references stay valid as it grows
  std::deque<TMethod> methods_;
};

void SortedOnce(std::vector<TDateTime>& events) {
  std::sort(events.begin(), events.end());
  events.erase(std::unique(events.begin(), events.end(), [](TDateTime a, TDateTime b) { return b - a < kSameEvent; }),
               events.end());
}

// The UT days whose method can give an event of [start, end): an event
// early in a UT day may come from the day before, whose first guess lies
// just before it; a later day's guesses lie after them.
struct TDays {
  int First, Last;
};
TDays DaysOf(TDateTime start, TDateTime end) {
  return {static_cast<int>(std::floor(start)) - 1, static_cast<int>(std::floor(end))};
}

std::vector<TDateTime> Transits(TCurve& curve, TDateTime start, TDateTime end) {
  std::vector<TDateTime> transits;
  const TDays days = DaysOf(start, end);
  for (int day = days.First; day <= days.Last; ++day)
    if (const auto& t = curve.Method(day).Transit)
      if (*t >= start && *t < end) transits.push_back(static_cast<TDateTime>(*t));
  SortedOnce(transits);
  return transits;
}

// Rises and sets by the method, iterated; false where it cannot decide.
bool Decide(TCurve& curve, TDateTime start, TDateTime end, TEventsBetween& result) {
  const TDays days = DaysOf(start, end);
  for (int day = days.First; day <= days.Last; ++day) {
    const TCurve::TMethod& method = curve.Method(day);
    if (!method.Clear) return false;
    for (int kind : {1, 2}) {
      const auto& t = kind == 1 ? method.Rise : method.Set;
      if (!t) return false;
      if (std::fabs(*t - start) < kEdge || std::fabs(*t - end) < kEdge) return false;
      if (*t >= start && *t < end) (kind == 1 ? result.Rises : result.Sets).push_back(static_cast<TDateTime>(*t));
    }
  }
  SortedOnce(result.Rises);
  SortedOnce(result.Sets);
  // The events must take the body from its side at the start, in turn, to
  // its side at the end: a missed event breaks the turns.
  bool above = curve.AboveAt(start) >= 0;
  std::size_t r = 0, s = 0;
  while (r < result.Rises.size() || s < result.Sets.size()) {
    const bool rise = s == result.Sets.size() || (r < result.Rises.size() && result.Rises[r] < result.Sets[s]);
    if (rise == above) return false;
    above = rise;
    ++(rise ? r : s);
  }
  return above == (curve.AboveAt(end) >= 0);
}

// Golden-section search for the extreme of a unimodal stretch.
Extended Extreme(TCurve& curve, Extended a, Extended b, bool highest) {
  const Extended g = (std::sqrt(5.0L) - 1) / 2;
  const auto value = [&](Extended t) { return highest ? curve.AboveAt(t) : -curve.AboveAt(t); };
  Extended c = b - g * (b - a), d = a + g * (b - a);
  Extended fc = value(c), fd = value(d);
  while (b - a > 1e-6L) {
    if (fc > fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - g * (b - a);
      fc = value(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + g * (b - a);
      fd = value(d);
    }
  }
  return (a + b) / 2;
}

// The altitude sampled every hour from an hour before the stretch to an hour
// after it; between its extremes, each found to a tenth of a second, the
// altitude only climbs or only falls, so a change of side there is one event.
void Scan(TCurve& curve, TDateTime start, TDateTime end, TEventsBetween& result) {
  const auto steps = static_cast<std::size_t>(std::ceil((end - start) / kScanStep)) + 2;
  const Extended step = (end - start + 2 * kScanStep) / static_cast<Extended>(steps);
  const auto at = [&](std::size_t i) { return start - kScanStep + static_cast<Extended>(i) * step; };
  std::vector<Extended> samples(steps + 1);
  for (std::size_t i = 0; i <= steps; ++i) samples[i] = curve.AboveAt(at(i));
  std::vector<Extended> breaks{start};
  for (std::size_t i = 1; i < steps; ++i) {
    const Extended before = samples[i] - samples[i - 1];
    const Extended after = samples[i + 1] - samples[i];
    if ((before > 0 && after <= 0) || (before < 0 && after >= 0)) {
      const Extended t = Extreme(curve, at(i) - step, at(i) + step, before > 0);
      if (t > start && t < end) breaks.push_back(t);
    }
  }
  breaks.push_back(end);
  std::sort(breaks.begin(), breaks.end());
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    Extended a = breaks[i], b = breaks[i + 1];
    const bool rising = curve.AboveAt(a) < 0;
    if (rising == (curve.AboveAt(b) < 0)) continue;
    while (b - a > 1e-6L) {
      const Extended m = (a + b) / 2;
      ((curve.AboveAt(m) < 0) == rising ? a : b) = m;
    }
    // The event is the first instant on its new side.
    (rising ? result.Rises : result.Sets).push_back(static_cast<TDateTime>(b));
  }
  SortedOnce(result.Rises);
  SortedOnce(result.Sets);
}

}  // namespace

class TRiseSetFinder::TImpl : public TCurve {
public:
  using TCurve::TCurve;
};

TRiseSetFinder::TRiseSetFinder(TDailyPosition position, Extended latitude, Extended longitude,
                               const TEventAltitude& altitude)
    : position_(std::move(position)), impl_(std::make_unique<TImpl>(position_, latitude, longitude, altitude)) {}

TRiseSetFinder::~TRiseSetFinder() = default;

TEventsBetween TRiseSetFinder::Between(TDateTime start, TDateTime end, TEventFinding finding) {
  TEventsBetween result;
  if (!(start < end)) return result;
  TCurve& curve = *impl_;
  if (finding == TEventFinding::Scan || !Decide(curve, start, end, result)) {
    result.Rises.clear();
    result.Sets.clear();
    result.Scanned = true;
    Scan(curve, start, end, result);
  }
  // Time above: from the side at the start, through the events in turn.
  bool above = curve.AboveAt(start) >= 0;
  TDateTime since = start;
  std::vector<std::pair<TDateTime, bool>> events;
  for (const TDateTime t : result.Rises) events.emplace_back(t, true);
  for (const TDateTime t : result.Sets) events.emplace_back(t, false);
  std::sort(events.begin(), events.end());
  for (const auto& [t, rise] : events) {
    if (above && !rise) result.DaysAbove += t - since;
    if (rise) since = t;
    above = rise;
  }
  if (above) result.DaysAbove += end - since;
  if (events.empty()) result.Stays = above ? 1 : -1;
  return result;
}

std::vector<TDateTime> TRiseSetFinder::TransitsBetween(TDateTime start, TDateTime end) {
  if (!(start < end)) return {};
  return Transits(*impl_, start, end);
}
