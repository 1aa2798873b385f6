// Equinoxes and solstices against the worked values of chapter 27.
#include "astro/seasons.h"

#include <gtest/gtest.h>

#include "astro/events_detail.h"
#include "support/digits.h"
#include "support/worked.h"

namespace {

using orvale_test::MatchesFigure;
using orvale_test::ToSecond;

TEST(SeasonStart, JuneSolsticeOf1962) {
  EXPECT_TRUE(MatchesFigure(astro_detail::SeasonMeanInstant(1962, TSeason::Summer), "2437837.38589"));
  const TDateTime t = SeasonStart(1962, TSeason::Summer);
  EXPECT_TRUE(MatchesFigure(JulianDay(t), "2437837.39245"));
  // Julian days begin at noon, so .39245 is 0.89245 of a civil day, which is 21:25:08.
  EXPECT_EQ(ToSecond(t), "1962-06-21 21:25:08");
}

TEST(SeasonStart, InstantsToTheSecond) {
  const struct {
    std::int32_t year;
    TSeason season;
    const char* expected;
  } cases[] = {
      {2000, TSeason::Spring, "2000-03-20 07:36:28"}, {2000, TSeason::Summer, "2000-06-21 01:48:47"},
      {2000, TSeason::Autumn, "2000-09-22 17:28:54"}, {2000, TSeason::Winter, "2000-12-21 13:38:44"},
      {2024, TSeason::Spring, "2024-03-20 03:07:44"}, {2024, TSeason::Summer, "2024-06-20 20:52:04"},
      {2024, TSeason::Autumn, "2024-09-22 12:44:52"}, {2024, TSeason::Winter, "2024-12-21 09:21:35"},
      {3000, TSeason::Winter, "3000-12-22 05:18:12"}, {1582, TSeason::Winter, "1582-12-22 01:55:43"},
      {1583, TSeason::Spring, "1583-03-21 05:52:44"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToSecond(SeasonStart(c.year, c.season)), c.expected) << c.year << " season " << int(c.season);
}

TEST(SeasonStart, InstantsBeforeTheGregorianCalendarAreZero) {
  for (std::int32_t year : {-1000, 0, 999, 1000, 1581})
    for (TSeason s : {TSeason::Winter, TSeason::Spring, TSeason::Summer, TSeason::Autumn})
      EXPECT_EQ(SeasonStart(year, s), 0) << year << " season " << int(s);
  // The boundary runs through 1582: only its December solstice falls after the October change of
  // calendar.
  for (TSeason s : {TSeason::Spring, TSeason::Summer, TSeason::Autumn}) EXPECT_EQ(SeasonStart(1582, s), 0);
}

TEST(SeasonStart, YearsOutsideTheTablesAreOutOfRange) {
  for (std::int32_t year : {-1001, 3001, INT32_MIN, INT32_MAX}) {
    try {
      SeasonStart(year, TSeason::Spring);
      // Reached only when nothing was thrown; it records the failure and lets the remaining years
      // run.
      ADD_FAILURE() << year << " was accepted";
    } catch (const E_OutOfAlgorithRange& e) {
      EXPECT_EQ(e.Message(), "Out of range of the algorithm");
    }
  }
}

}  // namespace
