// Perigee and apogee against the worked values of chapter 50.
#include "astro/apsis.h"

#include <gtest/gtest.h>

#include "support/digits.h"

namespace {

using orvale_test::MatchesFigure;

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, 0);
}
// The worked instants are given rounded to the nearest second.
std::string Utc(TDateTime t) {
  return FormatDateTime("yyyy-mm-dd hh:nn:ss", static_cast<double>(Round(t * 86400.0L)) / 86400.0,
                        TFormatSettings::English());
}

TEST(Apsis, ApogeeOf1988October) {
  const TDateTime t = NextApogee(At(1988, 10, 1));
  EXPECT_TRUE(MatchesFigure(JulianDay(t), "2447442.3543"));
  EXPECT_EQ(Utc(t), "1988-10-07 20:30:12");
  EXPECT_EQ(ApsisInstant(true, At(1988, 10, 1)), t);
}

TEST(Apsis, NextPassagesToTheSecond) {
  const struct {
    TDateTime from;
    const char* perigee;
    const char* apogee;
  } cases[] = {
      {At(1988, 10, 1), "1988-10-23 12:19:40", "1988-10-07 20:30:12"},
      {At(2024, 1, 1), "2024-01-13 10:36:24", "2024-01-01 15:28:52"},
      {At(1901, 1, 10, 23, 45, 36), "1901-01-24 11:27:41", "1901-01-12 10:52:38"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utc(NextPerigee(c.from)), c.perigee) << Utc(c.from);
    EXPECT_EQ(Utc(NextApogee(c.from)), c.apogee) << Utc(c.from);
  }
}

TEST(Apsis, AnInstantFoundIsFoundAgainAndTheNextOneFollowsIt) {
  TDateTime perigee = At(2024, 1, 1), apogee = perigee;
  for (int i = 0; i < 30; ++i) {
    const TDateTime p = NextPerigee(perigee), a = NextApogee(apogee);
    EXPECT_EQ(NextPerigee(p), p);
    EXPECT_EQ(NextApogee(a), a);
    if (i > 0) {
      EXPECT_GT(p - perigee, 24.5) << Utc(p);
      EXPECT_LT(p - perigee, 28.7) << Utc(p);
      EXPECT_GT(a - apogee, 26.9) << Utc(a);
      EXPECT_LT(a - apogee, 28.0) << Utc(a);
    }
    perigee = p + 1e-6;
    apogee = a + 1e-6;
  }
}

TEST(Apsis, ASearchBeforeTheGregorianCalendarEndsAtZero) {
  EXPECT_EQ(NextPerigee(At(1582, 10, 1)), 0);
  EXPECT_EQ(NextApogee(At(1582, 10, 1)), 0);
}

}  // namespace
