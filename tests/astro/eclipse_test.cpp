// Eclipses against the worked values of chapter 54 and known eclipses.
#include "astro/eclipse.h"

#include <gtest/gtest.h>

#include "astro/events_detail.h"
#include "astro/moonphase.h"
#include "support/digits.h"
#include "support/worked.h"

namespace {

using orvale_test::At;
using orvale_test::MatchesFigure;
using orvale_test::ToSecond;

// Checks which kind of eclipse, if any, belongs to a new or full moon, and when it falls.
// EclipseAt and NextEclipse both overwrite the date passed in with the instant found, so a test
// keeps a copy or reads what it needs first. EclipseAt judges the one lunation the date selects;
// NextEclipse searches forward from the date and also stops at a new or full moon without an
// eclipse, reporting NoEclipse.
std::string Day(TDateTime t) { return FormatDateTime("yyyy-mm-dd", t, TFormatSettings::English()); }

TEST(EclipseAt, SolarEclipseOf1993May21) {
  // A few days before the new moon selects its lunation.
  TDateTime date = At(1993, 5, 18);
  const auto detail = astro_detail::EvaluateEclipse(LunationIndex(date), true);
  EXPECT_EQ(EclipseAt(date, true), TEclipseKind::Partial);
  EXPECT_TRUE(MatchesFigure(JulianDay(date), "2449129.0978"));
  EXPECT_EQ(ToSecond(date), "1993-05-21 14:20:52");
  EXPECT_TRUE(MatchesFigure(detail.Gamma, "1.1348"));
  EXPECT_TRUE(MatchesFigure(detail.U, "0.0097"));
}

TEST(EclipseAt, LunarEclipseOf1973June15) {
  // Ten days before the full moon selects its lunation.
  TDateTime date = At(1973, 6, 5);
  // Must come before EclipseAt, which moves the date to 15 June. From there LunationIndex would
  // select the new moon of 30 June, and with it the following month's full moon.
  const auto detail = astro_detail::EvaluateEclipse(LunationIndex(date), false);
  EXPECT_EQ(EclipseAt(date, false), TEclipseKind::HalfShadow);
  EXPECT_TRUE(MatchesFigure(JulianDay(date), "2441849.3687"));
  EXPECT_TRUE(MatchesFigure(detail.Gamma, "-1.3249"));
  // A positive penumbral and a negative umbral magnitude mean that the moon enters the half shadow
  // but misses the full one, hence HalfShadow.
  EXPECT_TRUE(MatchesFigure(detail.PenumbralMagnitude, "0.462"));
  EXPECT_TRUE(MatchesFigure(detail.UmbralMagnitude, "-0.609"));
}

TEST(NextEclipse, KindsOfKnownEclipses) {
  const struct {
    TDateTime from;
    bool solar;
    TEclipseKind kind;
    const char* day;
    const char* umbral;  // lunar umbral magnitude, or nullptr
  } cases[] = {
      {At(2024, 4, 5), true, TEclipseKind::Total, "2024-04-08", nullptr},
      {At(2023, 10, 11), true, TEclipseKind::Circular, "2023-10-14", nullptr},
      {At(2023, 4, 17), true, TEclipseKind::CircularTotal, "2023-04-20", nullptr},
      {At(2014, 4, 26), true, TEclipseKind::Noncentral, "2014-04-29", nullptr},
      {At(2022, 10, 22), true, TEclipseKind::Partial, "2022-10-25", nullptr},
      {At(2022, 11, 5), false, TEclipseKind::Total, "2022-11-08", nullptr},
      {At(2021, 5, 23), false, TEclipseKind::Total, "2021-05-26", "1.006"},
      {At(2021, 11, 16), false, TEclipseKind::Partial, "2021-11-19", "0.972"},
      {At(2023, 10, 25), false, TEclipseKind::Partial, "2023-10-28", "0.120"},
      {At(2023, 5, 2), false, TEclipseKind::HalfShadow, "2023-05-05", nullptr},
      {At(2024, 3, 22), false, TEclipseKind::HalfShadow, "2024-03-25", nullptr},
  };
  for (const auto& c : cases) {
    TDateTime date = c.from;
    EXPECT_EQ(NextEclipse(date, c.solar), c.kind) << c.day;
    EXPECT_EQ(Day(date), c.day);
    // EclipseAt looks at the lunation whose mean new moon lies from about 20
    // days after to 9 days before the date: ten days before a full moon.
    TDateTime at = c.from - (c.solar ? 0 : 7);
    const auto detail = astro_detail::EvaluateEclipse(LunationIndex(at), c.solar);
    EXPECT_EQ(EclipseAt(at, c.solar), c.kind) << c.day;
    // Both routes must reach the identical instant, not just the same day.
    EXPECT_EQ(at, date) << c.day;
    // The magnitudes 1.006 and 0.972 lie on either side of 1, where the umbra just covers the
    // whole moon, so these cases hold the line between Total and Partial.
    if (c.umbral) {
      EXPECT_TRUE(MatchesFigure(detail.UmbralMagnitude, c.umbral)) << c.day;
    }
  }
}

TEST(NextEclipse, SearchesToTheSecond) {
  const struct {
    TDateTime from;
    bool solar;
    TEclipseKind kind;
    const char* instant;
  } cases[] = {
      // |sin F| above 0.36: the mean new moon, not the corrected one.
      {At(2024, 1, 1), true, TEclipseKind::NoEclipse, "2024-01-11 04:22:52"},
      {At(1950, 1, 4), false, TEclipseKind::NoEclipse, "1950-02-02 11:01:03"},
      {At(2024, 1, 1), false, TEclipseKind::NoEclipse, "2024-01-25 22:44:54"},
      {At(2024, 4, 8), true, TEclipseKind::Total, "2024-04-08 18:18:54"},
      // Ten minutes after that eclipse: the next new moon.
      {At(2024, 4, 8, 18, 28, 54), true, TEclipseKind::NoEclipse, "2024-05-08"},
  };
  for (const auto& c : cases) {
    TDateTime date = c.from;
    EXPECT_EQ(NextEclipse(date, c.solar), c.kind) << c.instant;
    // Compares only as many characters as the case gives, so the bare day 2024-05-08 leaves the
    // time open.
    EXPECT_EQ(ToSecond(date).substr(0, std::string(c.instant).size()), c.instant);
  }
}

TEST(NextEclipse, AnInstantFoundIsFoundAgainAndTheSearchWalksEveryLunation) {
  for (bool solar : {true, false}) {
    TDateTime date = At(2020, 1, 1), previous = 0;
    for (int i = 0; i < 40; ++i) {
      const TEclipseKind kind = NextEclipse(date, solar);
      // The search overwrites its argument, so a copy goes in and the walk keeps its place.
      TDateTime again = date;
      EXPECT_EQ(NextEclipse(again, solar), kind);
      EXPECT_EQ(again, date);
      if (i > 0) {
        EXPECT_GT(date - previous, 28.0) << ToSecond(date);
        EXPECT_LT(date - previous, 31.0) << ToSecond(date);
      }
      previous = date;
      // Lunations lie more than 28 days apart, so this passes the instant just found without
      // overshooting the next.
      date += 28;
    }
  }
}

}  // namespace
