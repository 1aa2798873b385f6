// Phase instants and lunation numbers against the worked values of
// chapter 49.
#include "astro/moonphase.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/worked.h"

namespace {

using namespace orvale_test;

TEST(MeanPhaseElements, ADateSelectsTheLunationOfItsWindow) {
  // Lunation 0 (mean new moon 2000-01-06) is selected from about 14.8 days
  // before to 14.8 days after 2000-01-01 00:00.
  const struct {
    TDateTime date;
    std::int32_t n;
  } cases[] = {{At(2000, 1, 1), 0},    {At(1999, 12, 18, 12), 0}, {At(2000, 1, 15), 0}, {At(2000, 1, 16), 1},
               {At(1999, 12, 17), -1}, {At(1977, 2, 10), -283},   {At(2024, 1, 1), 297}};
  for (const auto& c : cases) {
    EXPECT_EQ(LunationIndex(c.date), c.n) << ToSecond(c.date);
    Extended k, JDE, M, Mprime, F, Omega, E;
    MeanPhaseElements(TMoonPhase::FullMoon, c.date, k, JDE, M, Mprime, F, Omega, E);
    EXPECT_EQ(k, c.n + 0.5L) << ToSecond(c.date);
  }
}

TEST(MeanPhaseElements, TheEpochLunation) {
  Extended k, JDE, M, Mprime, F, Omega, E;
  MeanPhaseElementsOfLunation(TMoonPhase::NewMoon, 0, k, JDE, M, Mprime, F, Omega, E);
  ExpectFigures("k = 0", {{"k", k, "0"},
                          {"JDE", JDE, "2451550.09765"},
                          {"M", M, "2.5534"},
                          {"M'", Mprime, "201.5643"},
                          {"F", F, "160.7108"},
                          {"Omega", Omega, "124.7746"},
                          {"E", E, "1"}});
  MeanPhaseElementsOfLunation(TMoonPhase::LastQuarter, -283, k, JDE, M, Mprime, F, Omega, E);
  EXPECT_EQ(k, -282.25L);
}

TEST(NextPhase, InstantsToTheSecond) {
  const struct {
    TMoonPhase phase;
    TDateTime from;
    const char* instant;
  } cases[] = {
      {TMoonPhase::NewMoon, At(2000, 1, 1), "2000-01-06 18:14:45"},
      {TMoonPhase::FirstQuarter, At(2000, 1, 1), "2000-01-14 13:35:09"},
      {TMoonPhase::FullMoon, At(2000, 1, 1), "2000-01-21 04:41:27"},
      {TMoonPhase::LastQuarter, At(2000, 1, 1), "2000-01-28 07:57:50"},
      {TMoonPhase::NewMoon, At(1977, 2, 10), "1977-02-18 03:37:41"},
      {TMoonPhase::LastQuarter, At(2044, 1, 15), "2044-01-21 23:48:15"},
      {TMoonPhase::FullMoon, At(2024, 1, 1), "2024-01-25 17:55:09"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToSecond(NextPhase(c.phase, c.from)), c.instant) << int(c.phase) << " after " << ToSecond(c.from);
  EXPECT_TRUE(MatchesFigure(JulianDay(NextPhase(TMoonPhase::NewMoon, At(1977, 2, 10))), "2443192.65117"));
}

TEST(PreviousPhase, InstantsToTheSecond) {
  EXPECT_EQ(ToSecond(PreviousPhase(TMoonPhase::NewMoon, At(2024, 1, 1))), "2023-12-12 23:33:08");
  EXPECT_EQ(ToSecond(PreviousPhase(TMoonPhase::LastQuarter, At(2000, 1, 28, 8))), "2000-01-28 07:57:50");
}

// A phase that falls exactly on the date is both the previous and the next.
TEST(PhaseSearch, AnInstantIsItsOwnPreviousAndNext) {
  for (TMoonPhase phase :
       {TMoonPhase::NewMoon, TMoonPhase::FirstQuarter, TMoonPhase::FullMoon, TMoonPhase::LastQuarter}) {
    const TDateTime x = NextPhase(phase, At(2024, 1, 1));
    EXPECT_EQ(NextPhase(phase, x), x) << int(phase);
    EXPECT_EQ(PreviousPhase(phase, x), x) << int(phase);
  }
}

// Wherever the date lies in a lunation, the searches bracket it with two
// consecutive instants of the phase.
TEST(PhaseSearch, BracketsEveryDateOfAYear) {
  for (TDateTime t = At(2023, 1, 1, 7, 13); t < At(2024, 1, 1); t += 0.73) {
    for (TMoonPhase phase : {TMoonPhase::NewMoon, TMoonPhase::FullMoon, TMoonPhase::FirstQuarter}) {
      const TDateTime before = PreviousPhase(phase, t);
      const TDateTime after = NextPhase(phase, t);
      ASSERT_LE(before, t);
      ASSERT_GE(after, t);
      ASSERT_GT(after - before, 29.2) << ToSecond(t);
      ASSERT_LT(after - before, 29.9) << ToSecond(t);
    }
  }
}

TEST(LunationNumber, CountsFromTheNewMoonOf1923January17) {
  const struct {
    TDateTime date;
    std::int32_t number;
  } cases[] = {
      {At(1923, 1, 17, 4, 48), 1}, {At(1923, 1, 17, 2, 24), 0}, {At(2000, 1, 10), 953}, {At(2024, 1, 12), 1250}};
  for (const auto& c : cases) EXPECT_EQ(LunationNumber(c.date), c.number) << ToSecond(c.date);
}

// Instants before the Gregorian calendar come back as 0; the backward search
// must end there rather than step back for ever, and the forward search must
// not stop at such an instant for a date after the calendar's start.
TEST(PhaseSearch, AroundTheStartOfTheGregorianCalendar) {
  for (TMoonPhase phase : {TMoonPhase::NewMoon, TMoonPhase::LastQuarter}) {
    EXPECT_EQ(PreviousPhase(phase, At(1500, 1, 1)), 0);
    EXPECT_EQ(PreviousPhase(phase, At(1582, 10, 16)), 0);
    EXPECT_EQ(NextPhase(phase, At(1500, 1, 1)), 0);
  }
  // The first forward probe from 1582-10-16 lies in the lunation of
  // September 1582, whose new moon comes back as 0.
  const TDateTime date = At(1582, 10, 16);
  EXPECT_EQ(PhaseInstant(TMoonPhase::NewMoon, date - 28), 0);
  const TDateTime next = NextPhase(TMoonPhase::NewMoon, date);
  EXPECT_GT(next, date);
  EXPECT_LT(next, date + 29.6);
  EXPECT_EQ(PreviousPhase(TMoonPhase::NewMoon, next), next);
}

TEST(PhaseSearch, ANonFiniteDateIsAnInvalidOperation) {
  EXPECT_THROW(NextPhase(TMoonPhase::NewMoon, NAN), EInvalidOp);
  EXPECT_THROW(PreviousPhase(TMoonPhase::NewMoon, NAN), EInvalidOp);
  EXPECT_THROW(PhaseInstant(TMoonPhase::NewMoon, NAN), EInvalidOp);
  EXPECT_THROW(PreviousPhase(TMoonPhase::FullMoon, INFINITY), EOverflow);
}

}  // namespace
