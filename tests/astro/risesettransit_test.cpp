// Rise, transit and set of the sun and the moon.
#include "astro/risesettransit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/events_detail.h"
#include "astro/moonposition.h"
#include "astro/sun.h"
#include "support/worked.h"

namespace {

using orvale_test::At;
using orvale_test::ToSecond;

std::string Utc(TDateTime t) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", t, TFormatSettings::English()); }
constexpr double kMinute = 1.0 / 1440;

using TOperation = TDateTime (*)(TDateTime, Extended, Extended);

TEST(SunEvents, OnTheEquatorAtGreenwichNearSixNoonAndSix) {
  for (TDateTime day : {At(2024, 1, 1), At(2024, 3, 20), At(2024, 6, 21), At(2024, 9, 22), At(2024, 11, 3)}) {
    EXPECT_NEAR(SunRise(day, 0, 0), day + 0.25, 30 * kMinute) << Utc(day);
    EXPECT_NEAR(SunTransit(day, 0, 0), day + 0.5, 30 * kMinute) << Utc(day);
    EXPECT_NEAR(SunSet(day, 0, 0), day + 0.75, 30 * kMinute) << Utc(day);
  }
}

TEST(SunEvents, FifteenDegreesWestIsOneHourLaterAndEastOneHourEarlier) {
  const TOperation operations[] = {SunRise, SunTransit, SunSet};
  for (TDateTime day : {At(2024, 1, 1), At(2024, 6, 21)})
    for (Extended latitude : {0.0L, 48.0L, -33.0L})
      for (TOperation op : operations) {
        const TDateTime at_greenwich = op(day, latitude, 0);
        EXPECT_NEAR(op(day, latitude, 15) - at_greenwich, 60 * kMinute, 1 * kMinute)
            << Utc(day) << " " << double(latitude);
        EXPECT_NEAR(op(day, latitude, -15) - at_greenwich, -60 * kMinute, 1 * kMinute)
            << Utc(day) << " " << double(latitude);
      }
}

TEST(SunEvents, MidnightSunRaisesNoRiseSetForAllThree) {
  const TOperation operations[] = {SunRise, SunTransit, SunSet};
  for (TOperation op : operations) {
    try {
      op(At(2024, 6, 20), 80, 0);
      ADD_FAILURE() << "no error";
    } catch (const E_NoRiseSet& e) {
      EXPECT_EQ(e.Message(), "No rises or sets calculable");
    }
  }
  // Polar night at the other pole, the same day.
  EXPECT_THROW(SunTransit(At(2024, 6, 20), -80, 0), E_NoRiseSet);
}

// What every event of the method must meet, from the positions themselves:
// the hour angle, and the altitude that rise and set are about: the sun's
// centre, and the upper limb of the moon as seen from the place.
void AltitudeAndHourAngle(bool moon, TDateTime t, Extended latitude, Extended longitude, Extended& altitude,
                          Extended& hour_angle) {
  TCelestialCoord c;
  if (moon) {
    MoonPosition(t, c);
    Topocentric(c, t, latitude, longitude, 0);
  } else {
    SunPosition(t, c);
  }
  hour_angle = NormalizeDegrees(SiderealTime(t) - longitude - c.RightAscension);
  if (hour_angle > 180) hour_angle -= 360;
  altitude = ArcSinDeg(SinDeg(latitude) * SinDeg(c.Declination) +
                       CosDeg(latitude) * CosDeg(c.Declination) * CosDeg(hour_angle));
  // The moon's semidiameter is 0.2725 of its parallax.
  if (moon) altitude += 0.2725L * c.Parallax;
}

// Sixty days in a row take the sun across its right-ascension seam at the
// September equinox and the moon across it twice: every transit must find the
// body on the meridian, every rise and set the sun's centre at -50' and the
// moon's upper limb at -34', within what one correction pass leaves (the
// moon moves fast: up to half a degree, either way). Counting the parallax
// twice would lift every moon event by about one degree.
TEST(RiseSetTransit, EventsMeetTheirConditionAcrossTheRightAscensionSeam) {
  const Extended latitude = 40, longitude = -10;
  for (bool moon : {false, true}) {
    Extended sum = 0;
    int count = 0;
    for (int i = 0; i < 60; ++i) {
      const TDateTime day = At(2024, 8, 20) + i;
      const TRiseSetBody body = moon ? TRiseSetBody::Moon : TRiseSetBody::Sun;
      Extended altitude, hour_angle;
      const TDateTime transit = RiseSetTransit(body, 2, day, latitude, longitude);
      AltitudeAndHourAngle(moon, transit, latitude, longitude, altitude, hour_angle);
      EXPECT_NEAR(double(hour_angle), 0, moon ? 1.5 : 0.25) << "transit " << moon << " " << Utc(day);
      for (int event : {0, 1}) {
        const TDateTime t = RiseSetTransit(body, event, day, latitude, longitude);
        AltitudeAndHourAngle(moon, t, latitude, longitude, altitude, hour_angle);
        const Extended h0 = moon ? -34.0L / 60 : -0.8333L;
        EXPECT_NEAR(double(altitude), double(h0), moon ? 0.6 : 0.05) << event << " " << moon << " " << Utc(day);
        EXPECT_EQ(event == 0, hour_angle < 0) << event << " " << moon << " " << Utc(day);
        sum += altitude - h0;
        ++count;
      }
    }
    EXPECT_NEAR(double(sum / count), 0, moon ? 0.1 : 0.01) << "mean, moon " << moon;
  }
}

// Every event to the second, at places far north and south, east and west,
// from tests/astro/risesettransit_reference.py: the same steps written apart
// from the engine. A standard altitude off by a few arc minutes moves a rise
// or a set by many seconds.
TEST(RiseSetTransit, PinnedToTheSecondAgainstTheReferenceScript) {
  constexpr TRiseSetBody kSun = TRiseSetBody::Sun, kMoon = TRiseSetBody::Moon;
  constexpr int kRise = 0, kSet = 1, kTransit = 2;
  const char* const body_names[] = {"sun", "moon"};
  const char* const event_names[] = {"rise", "set", "transit"};
  // Through the six operations, so that each is seen to forward its own event.
  const TOperation operations[2][3] = {{SunRise, SunSet, SunTransit}, {MoonRise, MoonSet, MoonTransit}};
  const struct {
    TRiseSetBody body;
    TDateTime date;
    Extended latitude, longitude;  // longitude positive west
    int event;
    const char* expected;  // to the nearest second; nullptr: no rise or set that day
  } cases[] = {
      // The comments give the fraction of the second rounded away.
      // Tromso, 18.96 E: the equinox far north
      {kSun, At(2024, 3, 20), 69.65, -18.96, kRise, "2024-03-20 04:41:41"},     // .154
      {kSun, At(2024, 3, 20), 69.65, -18.96, kTransit, "2024-03-20 10:51:28"},  // .527
      {kSun, At(2024, 3, 20), 69.65, -18.96, kSet, "2024-03-20 17:03:25"},      // .065
      // Reykjavik, 21.94 W: four hours of day far north
      {kSun, At(2024, 12, 21), 64.15, 21.94, kRise, "2024-12-21 11:22:36"},     // .459
      {kSun, At(2024, 12, 21), 64.15, 21.94, kTransit, "2024-12-21 13:26:04"},  // .399
      {kSun, At(2024, 12, 21), 64.15, 21.94, kSet, "2024-12-21 15:29:33"},      // .609
      // New York: the set comes first in UT
      {kSun, At(2024, 7, 4), 40.71, 74.01, kRise, "2024-07-04 09:30:31"},     // .206
      {kSun, At(2024, 7, 4), 40.71, 74.01, kTransit, "2024-07-04 17:00:35"},  // .409
      {kSun, At(2024, 7, 4), 40.71, 74.01, kSet, "2024-07-04 00:30:38"},      // .097
      // Sydney: southern summer, transit before 2 h UT
      {kSun, At(2024, 12, 21), -33.87, -151.21, kRise, "2024-12-21 18:41:20"},     // .610
      {kSun, At(2024, 12, 21), -33.87, -151.21, kTransit, "2024-12-21 01:53:14"},  // .055
      {kSun, At(2024, 12, 21), -33.87, -151.21, kSet, "2024-12-21 09:05:38"},      // .452
      // Honolulu: right ascension across its seam between the day and the next
      {kSun, At(2024, 9, 22), 21.31, 157.86, kRise, "2024-09-22 16:20:24"},     // .279
      {kSun, At(2024, 9, 22), 21.31, 157.86, kTransit, "2024-09-22 22:23:48"},  // .219
      {kSun, At(2024, 9, 22), 21.31, 157.86, kSet, "2024-09-22 04:27:51"},      // .266
      // Tromso, 18.96 E: far north, the moon near the equator
      {kMoon, At(2024, 8, 22), 69.65, -18.96, kRise, "2024-08-22 18:27:08"},     // .742
      {kMoon, At(2024, 8, 22), 69.65, -18.96, kTransit, "2024-08-22 00:45:35"},  // .163
      {kMoon, At(2024, 8, 22), 69.65, -18.96, kSet, "2024-08-22 07:13:37"},      // .166
      // Tromso, 18.96 E: the moon far south: it does not rise
      {kMoon, At(2024, 6, 20), 69.65, -18.96, kRise, nullptr},
      {kMoon, At(2024, 6, 20), 69.65, -18.96, kTransit, nullptr},
      {kMoon, At(2024, 6, 20), 69.65, -18.96, kSet, nullptr},
      // Reykjavik, 21.94 W: far north and west
      {kMoon, At(2025, 1, 15), 64.15, 21.94, kRise, "2025-01-15 18:38:59"},     // .664
      {kMoon, At(2025, 1, 15), 64.15, 21.94, kTransit, "2025-01-15 02:41:00"},  // .902
      {kMoon, At(2025, 1, 15), 64.15, 21.94, kSet, "2025-01-15 12:10:32"},      // .934
      // New York
      {kMoon, At(2024, 7, 4), 40.71, 74.01, kRise, "2024-07-04 07:43:20"},     // .663
      {kMoon, At(2024, 7, 4), 40.71, 74.01, kTransit, "2024-07-04 15:49:10"},  // .649
      {kMoon, At(2024, 7, 4), 40.71, 74.01, kSet, "2024-07-04 23:55:19"},      // .152
      // New York: the parallax for the standard altitude taken at 18 h
      {kMoon, At(2024, 7, 4, 18), 40.71, 74.01, kRise, "2024-07-04 07:43:18"},     // .753
      {kMoon, At(2024, 7, 4, 18), 40.71, 74.01, kTransit, "2024-07-04 15:49:10"},  // .649
      {kMoon, At(2024, 7, 4, 18), 40.71, 74.01, kSet, "2024-07-04 23:55:21"},      // .997
      // Sydney
      {kMoon, At(2024, 12, 23), -33.87, -151.21, kRise, "2024-12-23 14:06:53"},     // .925
      {kMoon, At(2024, 12, 23), -33.87, -151.21, kTransit, "2024-12-23 20:27:18"},  // .071
      {kMoon, At(2024, 12, 23), -33.87, -151.21, kSet, "2024-12-23 02:02:20"},      // .807
      // Honolulu: full moon, right ascension across its seam between the day before and the day
      {kMoon, At(2024, 3, 25), 21.31, 157.86, kRise, "2024-03-25 04:36:01"},     // .427
      {kMoon, At(2024, 3, 25), 21.31, 157.86, kTransit, "2024-03-25 10:44:18"},  // .347
      {kMoon, At(2024, 3, 25), 21.31, 157.86, kSet, "2024-03-25 16:48:16"},      // .704
  };
  for (const auto& c : cases) {
    const TOperation op = operations[static_cast<int>(c.body)][c.event];
    const std::string what = std::string(body_names[static_cast<int>(c.body)]) + " " + event_names[c.event] + " " +
                             Utc(c.date) + " at " + std::to_string(double(c.latitude)) + ", " +
                             std::to_string(double(c.longitude));
    if (c.expected == nullptr) {
      EXPECT_THROW(op(c.date, c.latitude, c.longitude), E_NoRiseSet) << what;
    } else {
      EXPECT_EQ(ToSecond(op(c.date, c.latitude, c.longitude)), c.expected) << what;
    }
  }
}

TEST(RiseSetTransit, UnknownEventIsZero) {
  EXPECT_EQ(RiseSetTransit(TRiseSetBody::Sun, 3, At(2024, 1, 1), 0, 0), 0);
  EXPECT_EQ(RiseSetTransit(TRiseSetBody::Moon, -1, At(2024, 1, 1), 0, 0), 0);
}

TEST(Interpolate3, UndoesTheJumpAcrossTheSeam) {
  const struct {
    Extended y1, y2, y3, n, expected;
  } cases[] = {
      {10, 11, 12, 0.5L, 11.5L},           // plain
      {10, 11, 13, 1, 13},                 // the third point itself
      {178, -179, -176, 0.5L, -177.5L},    // seam between day 1 and day 2
      {177, 179.5L, -178, 0.5L, 180.75L},  // between day 2 and day 3; not brought back
      {-178, 179, 176, 0.5L, 177.5L},      // moving west
  };
  for (const auto& c : cases)
    EXPECT_NEAR(double(Interpolate3(c.y1, c.y2, c.y3, c.n)), double(c.expected), 1e-12)
        << double(c.y1) << " " << double(c.y2) << " " << double(c.y3);
}

TEST(Topocentric, ParallaxShiftsTheMoonAwayFromTheObserver) {
  const TDateTime t = At(1992, 4, 12);
  TCelestialCoord geo;
  MoonPosition(t, geo);
  // 8.794" at 1 AU scaled to the moon's distance of 368409.7 km.
  TCelestialCoord c = geo;
  c.Declination = 0;
  c.RightAscension = SiderealTime(t);  // on the meridian of Greenwich
  Topocentric(c, t, 45, 0, 0);
  EXPECT_NEAR(double(c.Parallax), 0.99197, 0.00002);
  EXPECT_NEAR(double(c.RightAscension), double(SiderealTime(t)), 1e-9);
  // Seen from 45 degrees north, a moon on the equator shows south of it.
  EXPECT_NEAR(double(c.Declination), -0.99197 * std::sin(44.9 * 3.14159265358979 / 180), 0.01);

  // East of the meridian (hour angle -90) the moon appears further east.
  c = geo;
  c.Declination = 0;
  c.RightAscension = SiderealTime(t) + 90;
  Topocentric(c, t, 0, 0, 0);
  EXPECT_NEAR(double(c.RightAscension - (SiderealTime(t) + 90)), 0.99197, 0.001);
  EXPECT_NEAR(double(c.Declination), 0, 1e-9);
}

TEST(EventCorrection, FaultsOfTheFloatingPointUnitAreRaised) {
  // Body on the meridian at the instant of the correction: sin H = 0.
  astro_detail::TRiseSetDay day{{0, 0, 0}, {0, 0, 0}, 0, 0, 0, -0.8333L};
  EXPECT_EQ(astro_detail::EventCorrection(day, 0, 0), 0);
  EXPECT_THROW(astro_detail::EventCorrection(day, 1, 0), EZeroDivide);
  EXPECT_THROW(astro_detail::EventCorrection(day, 2, 0), EZeroDivide);
  EXPECT_EQ(astro_detail::EventCorrection(day, 3, 0), 0);

  // Overhead at that instant, where sin^2 + cos^2 rounds to just above 1: the
  // inverse sine of the altitude is out of range, for every kind.
  const Extended p = 0.0225L;
  const astro_detail::TRiseSetDay zenith{{0, 0, 0}, {p, p, p}, 0, p, 0, -0.8333L};
  for (int kind : {0, 1, 2}) EXPECT_THROW(astro_detail::EventCorrection(zenith, kind, 0), EInvalidOp) << kind;
}

}  // namespace
