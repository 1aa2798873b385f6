// Rise, set and transit between two instants.
#include "astro/risesetbetween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "astro/events_detail.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

std::string Utc(TDateTime t) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", t, TFormatSettings::English()); }

class TDays {
public:
  explicit TDays(TRiseSetBody body) : body_(body) {}
  TDailyPosition Position() {
    return [this](int day) -> const TCelestialCoord& {
      auto found = cache_.find(day);
      if (found == cache_.end()) found = cache_.emplace(day, astro_detail::RiseSetPosition(body_, day)).first;
      return found->second;
    };
  }

private:
  TRiseSetBody body_;
  std::map<int, TCelestialCoord> cache_;
};

// Where the interpolation method decides a day, the scan of the altitude
// must find the same events: a year of local days (starting at 21:00 UT) at
// places from the equator to 78 degrees north and south, the sun and the
// moon. The scan decides presence by the altitude alone, so the two agreeing
// shows the method's days were decided right.
TEST(RiseSetBetween, TheMethodAndTheScanFindTheSameEvents) {
  const struct {
    Extended latitude, longitude;
  } places[] = {{0.3L, 78}, {52.5L, -13.4L}, {69.65L, -18.96L}, {78.22L, -15.65L}, {-77.85L, -166.67L}};
  const TEventAltitude altitudes[] = {{-0.8333L, 1}, {-34.0L / 60, 0.7275L}};
  int decided = 0, days = 0;
  for (const auto& place : places) {
    for (int body = 0; body < 2; ++body) {
      TDays positions(body == 0 ? TRiseSetBody::Sun : TRiseSetBody::Moon);
      TRiseSetFinder finder(positions.Position(), place.latitude, place.longitude, altitudes[body]);
      TRiseSetFinder scanner(positions.Position(), place.latitude, place.longitude, altitudes[body]);
      for (int i = 0; i < 365; ++i) {
        const TDateTime start = At(2025, 1, 1) - 3.0 / 24 + i, end = start + 1;
        const TEventsBetween found = finder.Between(start, end);
        const TEventsBetween scanned = scanner.Between(start, end, TEventFinding::Scan);
        ++days;
        if (!found.Scanned) ++decided;
        const std::string what = std::to_string(double(place.latitude)) + (body ? " moon " : " sun ") + Utc(start);
        ASSERT_EQ(found.Rises.size(), scanned.Rises.size()) << what;
        ASSERT_EQ(found.Sets.size(), scanned.Sets.size()) << what;
        for (std::size_t k = 0; k < found.Rises.size(); ++k)
          EXPECT_NEAR(found.Rises[k], scanned.Rises[k], 1.0 / 86400) << what;
        for (std::size_t k = 0; k < found.Sets.size(); ++k)
          EXPECT_NEAR(found.Sets[k], scanned.Sets[k], 1.0 / 86400) << what;
        EXPECT_EQ(found.Stays, scanned.Stays) << what;
        EXPECT_NEAR(double(found.DaysAbove), double(scanned.DaysAbove), 2.0 / 86400) << what;
        for (const TDateTime t : scanned.Rises) EXPECT_TRUE(t >= start && t < end) << what;
      }
    }
  }
  // The method decides most days; the scan is the exception.
  EXPECT_GT(decided, days / 2);
}

// The moon crosses the meridian every 24 h 50 min or so, below the horizon
// too: a transit on every day but about one a month, none lost at the edges
// of the days, and the sun's every day, in the polar night too.
TEST(RiseSetBetween, TransitsComeEveryDayTheBodyCrossesTheMeridian) {
  for (int body = 0; body < 2; ++body) {
    TDays positions(body == 0 ? TRiseSetBody::Sun : TRiseSetBody::Moon);
    TRiseSetFinder finder(positions.Position(), 78.22L, -15.65L, {});
    std::vector<TDateTime> all;
    int empty = 0;
    for (int i = 0; i < 365; ++i) {
      const TDateTime start = At(2025, 1, 1) - 1.0 / 24 + i;
      const std::vector<TDateTime> t = finder.TransitsBetween(start, start + 1);
      EXPECT_LE(t.size(), 1u) << Utc(start);
      if (t.empty()) ++empty;
      all.insert(all.end(), t.begin(), t.end());
    }
    for (std::size_t k = 1; k < all.size(); ++k)
      EXPECT_NEAR(all[k] - all[k - 1], body == 0 ? 1.0 : 1.035, body == 0 ? 0.001 : 0.02) << Utc(all[k]);
    EXPECT_EQ(empty, body == 0 ? 0 : 12);
  }
}

// A stretch of no length, as a skipped date has, holds nothing.
TEST(RiseSetBetween, AnEmptyStretchHoldsNothing) {
  TDays positions(TRiseSetBody::Sun);
  TRiseSetFinder finder(positions.Position(), 50, 0, {-0.8333L, 1});
  const TEventsBetween e = finder.Between(At(2025, 1, 1, 10), At(2025, 1, 1, 10));
  EXPECT_TRUE(e.Rises.empty() && e.Sets.empty());
  EXPECT_EQ(e.Stays, 0);
  EXPECT_EQ(e.DaysAbove, 0);
  EXPECT_TRUE(finder.TransitsBetween(At(2025, 1, 1, 10), At(2025, 1, 1, 10)).empty());
}

}  // namespace
