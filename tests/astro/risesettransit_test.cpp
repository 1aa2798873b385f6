// Rise, transit and set of the sun and the moon.
#include "astro/risesettransit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/events_detail.h"
#include "astro/moonposition.h"
#include "astro/sun.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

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

// The true altitude of the body's centre and its hour angle at an instant,
// from the positions themselves: what every event of the method must meet.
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
}

// Sixty days in a row take the sun across its right-ascension seam at the
// September equinox and the moon across it twice: every transit must find the
// body on the meridian, every rise and set at the standard altitude.
TEST(RiseSetTransit, EventsMeetTheirConditionAcrossTheRightAscensionSeam) {
  const Extended latitude = 40, longitude = -10;
  for (bool moon : {false, true}) {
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
        // The moon's standard altitude changes with its parallax, a little.
        const Extended h0 = moon ? 0.125L : -0.8333L;
        EXPECT_NEAR(double(altitude), double(h0), moon ? 2.0 : 0.05) << event << " " << moon << " " << Utc(day);
        EXPECT_EQ(event == 0, hour_angle < 0) << event << " " << moon << " " << Utc(day);
      }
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
