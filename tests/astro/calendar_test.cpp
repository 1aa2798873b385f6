// Worked values of the calendar, angle and sidereal-time routines.
#include "astro/calendar.h"

#include <gtest/gtest.h>

#include "support/digits.h"
#include "support/worked.h"

namespace {

using orvale_test::At;
using orvale_test::MatchesFigure;

// Pins angle reduction, trigonometry in degrees, the conversions between dates and Julian days,
// and sidereal time. Bad input shows in two ways: angle reduction and the inverse sine and cosine
// throw EInvalidOp, while dates before the Gregorian calendar give 0.
TEST(NormalizeDegrees, ReducesIntoOneTurn) {
  const struct {
    Extended x, r;
  } cases[] = {{-10, 350}, {360, 0},    {720.5L, 0.5L},   {-720, 0},   {540, 180},
               {180, 180}, {-180, 180}, {359.9L, 359.9L}, {-1e-30L, 0}};  // the last one must not give 360
  for (const auto& c : cases) EXPECT_NEAR(double(NormalizeDegrees(c.x)), double(c.r), 1e-12) << double(c.x);
  // Taking off 3055555 whole turns, 1099999800 degrees, leaves 200, and both calls must agree on
  // it exactly.
  EXPECT_EQ(NormalizeDegrees(1.1e9L), NormalizeDegrees(1.1e9L - 360.0L * 3055555));
  EXPECT_THROW(NormalizeDegrees(1e12L), EInvalidOp);
  EXPECT_THROW(NormalizeDegrees(NAN), EInvalidOp);
}

TEST(DegreeTrigonometry, WorkedValues) {
  const struct {
    const char* what;
    Extended got, expected;
  } cases[] = {
      {"SinDeg(390)", SinDeg(390), 0.5L},
      {"CosDeg(-60)", CosDeg(-60), 0.5L},
      {"TanDeg(225)", TanDeg(225), 1},
      {"ArcTan2Deg(1,-1)", ArcTan2Deg(1, -1), 135},
      {"ArcTan2Deg(-1,-1)", ArcTan2Deg(-1, -1), -135},
      {"ArcTan2Deg(0,-1)", ArcTan2Deg(0, -1), 180},
      {"ArcTanDeg(1)", ArcTanDeg(1), 45},
      {"ArcCosDeg(-1)", ArcCosDeg(-1), 180},
      {"ArcSinDeg(-1)", ArcSinDeg(-1), -90},
  };
  // Doubles near 135 lie about 2.8e-14 apart, so for the larger angles this tolerance demands the
  // exact double.
  for (const auto& c : cases) EXPECT_NEAR(double(c.got), double(c.expected), 1e-15) << c.what;
}

TEST(DegreeTrigonometry, InverseSineOutsideItsDomainIsAnInvalidOperation) {
  EXPECT_THROW(ArcSinDeg(1.0000001L), EInvalidOp);
  EXPECT_THROW(ArcCosDeg(-1.5L), EInvalidOp);
}

TEST(JulianDay, WorkedValuesAndTheGregorianCutOff) {
  EXPECT_EQ(JulianDay(0), 2415018.5L);
  EXPECT_EQ(JulianDay(At(2000, 1, 1, 12)), 2451545.0L);
  EXPECT_TRUE(MatchesFigure(JulianDay(EncodeDate(1957, 10, 4) + 0.81), "2436116.31"));
  EXPECT_EQ(JulianDay(At(1582, 10, 14)), 0);
  EXPECT_EQ(JulianDay(At(1582, 10, 14, 12)), 2299160.0L);
  EXPECT_EQ(JulianDay(At(1582, 10, 15)), 2299160.5L);
}

TEST(DateTimeFromJulianDay, WorkedValuesAndTheGregorianCutOff) {
  // Not a full inverse at the cut-off: JulianDay returns 2299160.0 for noon on 14 October, yet
  // here that number gives 0; half a day later the two agree.
  EXPECT_EQ(DateTimeFromJulianDay(2299160.0L), 0);
  EXPECT_EQ(DateTimeFromJulianDay(2299160.5L), At(1582, 10, 15));
  EXPECT_EQ(DateTimeFromJulianDay(2451545.0L), At(2000, 1, 1, 12));
}

TEST(SiderealTime, WorkedValuesOf1987April10) {
  EXPECT_TRUE(MatchesFigure(SiderealTime(At(1987, 4, 10)), "197.693195"));
  // 19h21m turns the sky by 291.04 degrees; added to 197.69 this makes 488.74, or 128.74 after one
  // whole turn comes off.
  EXPECT_TRUE(MatchesFigure(SiderealTime(At(1987, 4, 10, 19, 21)), "128.737873"));
}

}  // namespace
