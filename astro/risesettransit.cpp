// Rise, transit and set (chapter 15): three positions at 0 h of the day
// before, the day and the day after, one correction pass by interpolation
// (eq. 3.3), no delta T. The positions are geocentric, as the chapter takes
// them: the moon's standard altitude 0.7275 pi - 34' already carries its
// parallax (and semidiameter), so a topocentric position would count the
// parallax twice and put the moon's rise and set minutes off.
#include "astro/risesettransit.h"

#include <cmath>

#include "astro/events_detail.h"
#include "astro/moonage.h"
#include "astro/moonposition.h"
#include "astro/sun.h"

namespace {

using astro_detail::TRiseSetDay;

// A division as the floating-point unit would do it with its faults enabled.
Extended Divide(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  const Extended q = a / b;
  if (std::isnan(q)) throw EInvalidOp();
  if (std::isinf(q)) throw EOverflow();
  return q;
}

// The fractional part brought into [0, 1).
Extended DayFraction(Extended m) {
  m -= std::trunc(m);
  if (m < 0) m += 1;
  return m;
}

// The moon's equatorial horizontal parallax from its distance (eq. 40.1's
// sin pi = sin 8.794" / distance in AU).
Extended HorizontalParallax(Extended distance) {
  return ArcSinDeg(SinDeg(8.794L / 3600.0L) / (distance / AstronomicalUnit));
}

// The topocentric step with the moon's distance at t already known.
void TopocentricAtDistance(TCelestialCoord& c, TDateTime t, Extended latitude, Extended longitude, Extended height,
                           Extended distance) {
  // 0.99330562 is the square of b/a = 0.99664719.
  const Extended u = ArcTanDeg(0.99330562L * TanDeg(latitude));
  const Extended rho_sin = 0.99664719L * SinDeg(u) + height / 6378140.0L * SinDeg(latitude);
  const Extended rho_cos = CosDeg(u) + height / 6378140.0L * CosDeg(latitude);
  c.Parallax = HorizontalParallax(distance);
  const Extended H = SiderealTime(t) - longitude - c.RightAscension;
  const Extended sin_pi = SinDeg(c.Parallax);
  const Extended delta = c.Declination;
  const Extended denominator = CosDeg(delta) - rho_cos * sin_pi * CosDeg(H);
  const Extended dalpha = ArcTanDeg(Divide(-rho_cos * sin_pi * SinDeg(H), denominator));
  c.RightAscension += dalpha;
  c.Declination = ArcTanDeg(Divide((SinDeg(delta) - rho_sin * sin_pi) * CosDeg(dalpha), denominator));
}

// The geocentric position with the body's horizontal parallax, which the
// moon's standard altitude takes.
void BodyPosition(TRiseSetBody body, TDateTime t, TCelestialCoord& c) {
  if (body == TRiseSetBody::Sun)
    SunPosition(t, c);
  else
    MoonPosition(t, c);
  c.Parallax = HorizontalParallax(c.Distance);
}

}  // namespace

Extended astro_detail::EventCorrection(const TRiseSetDay& day, int kind, Extended m) {
  if (kind < 0 || kind > 2) return 0;
  const Extended alpha = Interpolate3(day.Alpha[0], day.Alpha[1], day.Alpha[2], m);
  const Extended delta = Interpolate3(day.Delta[0], day.Delta[1], day.Delta[2], m);
  const Extended theta = day.Theta0 + 360.985647L * m;
  Extended H = NormalizeDegrees(theta - day.Longitude - alpha);
  if (H > 180) H -= 360;
  const Extended phi = day.Latitude;
  const Extended h = ArcSinDeg(SinDeg(phi) * SinDeg(delta) + CosDeg(phi) * CosDeg(delta) * CosDeg(H));
  if (kind == 0) return -H / 360;
  return Divide(h - day.H0, 360 * CosDeg(delta) * CosDeg(phi) * SinDeg(H));
}

Extended Interpolate3(Extended y1, Extended y2, Extended y3, Extended n) {
  Extended a = y2 - y1, b = y3 - y2;
  // A right ascension that jumped across its -180/+180 seam.
  if (a > 100) a -= 360;
  if (a < -100) a += 360;
  if (b > 100) b -= 360;
  if (b < -100) b += 360;
  const Extended c = b - a;
  return y2 + n / 2 * (a + b + n * c);
}

void Topocentric(TCelestialCoord& c, TDateTime t, Extended latitude, Extended longitude, Extended height) {
  TopocentricAtDistance(c, t, latitude, longitude, height, MoonDistance(t));
}

namespace {

Extended MoonStandardAltitude(const TCelestialCoord& c) { return 0.7275L * c.Parallax - 34.0L / 60.0L; }

// The events of UT day D from the positions at 0 h of the day before, the
// day and the day after, for the standard altitude h0.
astro_detail::TRiseSetTimes RiseSetTransitFrom(TDateTime D, Extended latitude, Extended longitude,
                                               const TCelestialCoord (&c)[3], Extended h0) {
  astro_detail::TRiseSetDay day{};
  day.Latitude = latitude;
  day.Longitude = longitude;
  day.H0 = h0;
  day.Theta0 = SiderealTime(D);
  for (int i = 0; i < 3; ++i) {
    day.Alpha[i] = c[i].RightAscension;
    day.Delta[i] = c[i].Declination;
  }

  const Extended cosH0 =
      Divide(SinDeg(day.H0) - SinDeg(latitude) * SinDeg(day.Delta[1]), CosDeg(latitude) * CosDeg(day.Delta[1]));
  // Above or below the horizon all day; said before the event is looked at.
  if (cosH0 < -1 || cosH0 > 1) throw E_NoRiseSet();
  const Extended H0 = ArcCosDeg(cosH0);

  Extended m0 = (day.Alpha[1] + longitude - day.Theta0) / 360;
  Extended m1 = DayFraction(m0 - H0 / 360);
  Extended m2 = DayFraction(m0 + H0 / 360);
  m0 = DayFraction(m0);
  // One pass for all three, whichever was asked; not brought back into [0, 1).
  m0 += astro_detail::EventCorrection(day, 0, m0);
  m1 += astro_detail::EventCorrection(day, 1, m1);
  m2 += astro_detail::EventCorrection(day, 2, m2);

  return {static_cast<TDateTime>(D + m1), static_cast<TDateTime>(D + m2), static_cast<TDateTime>(D + m0)};
}

}  // namespace

TCelestialCoord astro_detail::RiseSetPosition(TRiseSetBody body, TDateTime t) {
  TCelestialCoord c;
  BodyPosition(body, t, c);
  return c;
}

astro_detail::TRiseSetTimes astro_detail::RiseSetTransitTimes(TRiseSetBody body, TDateTime date, Extended latitude,
                                                              Extended longitude) {
  const TDateTime D = std::trunc(date);
  TCelestialCoord c[3];
  for (int i = 0; i < 3; ++i) BodyPosition(body, D - 1 + i, c[i]);
  Extended h0 = -0.8333L;
  if (body == TRiseSetBody::Moon) {
    if (date == D) {
      // The parallax at the asked instant, which is the day's own 0 h here.
      h0 = MoonStandardAltitude(c[1]);
    } else {
      TCelestialCoord at_date;
      BodyPosition(body, date, at_date);
      h0 = MoonStandardAltitude(at_date);
    }
  }
  return RiseSetTransitFrom(D, latitude, longitude, c, h0);
}

TDateTime RiseSetTransit(TRiseSetBody body, int event, TDateTime date, Extended latitude, Extended longitude) {
  if (event < 0 || event > 2) return 0;
  const astro_detail::TRiseSetTimes times = astro_detail::RiseSetTransitTimes(body, date, latitude, longitude);
  return event == 0 ? times.Rise : event == 1 ? times.Set : times.Transit;
}

TDateTime SunRise(TDateTime date, Extended latitude, Extended longitude) {
  return RiseSetTransit(TRiseSetBody::Sun, 0, date, latitude, longitude);
}
TDateTime SunSet(TDateTime date, Extended latitude, Extended longitude) {
  return RiseSetTransit(TRiseSetBody::Sun, 1, date, latitude, longitude);
}
TDateTime SunTransit(TDateTime date, Extended latitude, Extended longitude) {
  return RiseSetTransit(TRiseSetBody::Sun, 2, date, latitude, longitude);
}
TDateTime MoonRise(TDateTime date, Extended latitude, Extended longitude) {
  return RiseSetTransit(TRiseSetBody::Moon, 0, date, latitude, longitude);
}
TDateTime MoonSet(TDateTime date, Extended latitude, Extended longitude) {
  return RiseSetTransit(TRiseSetBody::Moon, 1, date, latitude, longitude);
}
TDateTime MoonTransit(TDateTime date, Extended latitude, Extended longitude) {
  return RiseSetTransit(TRiseSetBody::Moon, 2, date, latitude, longitude);
}
