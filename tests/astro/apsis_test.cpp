// Perigee and apogee against the worked values of chapter 50.
#include "astro/apsis.h"

#include <gtest/gtest.h>

#include "support/digits.h"
#include "support/worked.h"

namespace {

using orvale_test::At;
using orvale_test::MatchesFigure;
using orvale_test::ToSecond;

// Checks the forward searches for the moon's nearest and farthest points at fixed instants, along
// a walk of thirty passages, and before the calendar starts. A search takes a date and returns the
// first passage at or after it, with 0 standing for no answer.
TEST(Apsis, ApogeeOf1988October) {
  const TDateTime t = NextApogee(At(1988, 10, 1));
  EXPECT_TRUE(MatchesFigure(JulianDay(t), "2447442.3543"));
  EXPECT_EQ(ToSecond(t), "1988-10-07 20:30:12");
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
    EXPECT_EQ(ToSecond(NextPerigee(c.from)), c.perigee) << ToSecond(c.from);
    EXPECT_EQ(ToSecond(NextApogee(c.from)), c.apogee) << ToSecond(c.from);
  }
}

TEST(Apsis, AnInstantFoundIsFoundAgainAndTheNextOneFollowsIt) {
  TDateTime perigee = At(2024, 1, 1), apogee = perigee;
  for (int i = 0; i < 30; ++i) {
    const TDateTime p = NextPerigee(perigee), a = NextApogee(apogee);
    EXPECT_EQ(NextPerigee(p), p);
    EXPECT_EQ(NextApogee(a), a);
    // The first pass starts from 1 January, which is no passage, so a gap between two passages
    // exists only from the second pass on.
    if (i > 0) {
      EXPECT_GT(p - perigee, 24.5) << ToSecond(p);
      EXPECT_LT(p - perigee, 28.7) << ToSecond(p);
      EXPECT_GT(a - apogee, 26.9) << ToSecond(a);
      EXPECT_LT(a - apogee, 28.0) << ToSecond(a);
    }
    // Without this step of 1e-6 day, about 0.09 seconds, the next search would return the same
    // passage again.
    perigee = p + 1e-6;
    apogee = a + 1e-6;
  }
}

TEST(Apsis, ASearchBeforeTheGregorianCalendarEndsAtZero) {
  EXPECT_EQ(NextPerigee(At(1582, 10, 1)), 0);
  EXPECT_EQ(NextApogee(At(1582, 10, 1)), 0);
}

}  // namespace
