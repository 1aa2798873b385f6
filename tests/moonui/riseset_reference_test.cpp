// Every local day of 2025 at eight places, from the equator past the Arctic
// circle to 78 degrees north and 55 south, by the date line and with summer
// time (at midnight, in Santiago), against PyEphem: the table
// tools/make_riseset_reference.py wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "moonui/lunar_calendar.h"

namespace {

struct TReferencePlace {
  const char* Name;
  double Latitude, Longitude;  // north, west
  std::int32_t Bias;           // at the start of the table
};
struct TZoneChange {
  int Place;
  std::int64_t Unix;
  std::int32_t Bias;
};
struct TReferenceDay {
  int Place, Month, Day;
  // The sun's highest and lowest altitude, the moon's upper limb's highest
  // and lowest over -34', millidegrees.
  int Heights[4];
  int DayLength;  // seconds
  int First[12];  // the first of each kind, seconds after local midnight, -1 none
};

#include "riseset_reference.inc"

constexpr int kYear = 2025;
const char* const kKinds[12] = {"astronomical dawn", "nautical dawn", "civil dawn",   "sun rise",
                                "sun transit",       "sun set",       "civil dusk",   "nautical dusk",
                                "astronomical dusk", "moon rise",     "moon transit", "moon set"};
// The altitude of the sun's centre each of the sun's events is about.
constexpr double kSunLevel[12] = {-18, -12, -6, -0.8333, 0, -0.8333, -6, -12, -18, 0, 0, 0};
constexpr bool IsSunCrossing(int k) { return k <= 8 && k != 4; }
constexpr bool IsMoonCrossing(int k) { return k == 9 || k == 11; }

TCalendarZone ZoneOf(int place) {
  std::vector<std::pair<std::int64_t, std::int32_t>> changes;
  for (const TZoneChange& c : kZoneChanges)
    if (c.Place == place) changes.emplace_back(c.Unix, c.Bias);
  const std::int32_t first = kPlaces[place].Bias;
  return {[changes, first](TDateTime universal) {
            const std::int64_t unix = DateTimeToUnixMs(universal) / 1000;
            std::int32_t bias = first;
            for (const auto& [when, after] : changes)
              if (unix >= when) bias = after;
            return bias;
          },
          kPlaces[place].Name};
}

int SecondsOf(const TDayEvent& e, TDateTime midnight) {
  return e ? static_cast<int>(std::lround(static_cast<double>((*e - midnight) * 86400))) : -1;
}

// An event within a minute of midnight may fall on the day before or after
// by a second: the other side then has it there.
bool AtTheEdge(int seconds) { return seconds >= 0 && (seconds < 60 || seconds > 86400 - 60); }

// The goal: the sun's events within a minute, within five on grazing days
// (the sun's highest or lowest altitude within 0.5 degrees of the event's);
// moon rise and set within three minutes, and their median within one up to
// 60 degrees; transits within a minute; no event missing or invented; the
// day length within two minutes (five on a grazing day, where a rise and a
// set each a couple of minutes off add up: the book's sun lies some 10"
// from the reference, and a grazing sun takes minutes to climb that).
TEST(LunarCalendarReference, AYearAtEightPlacesAgreesWithPyEphem) {
  std::vector<double> moon_errors;
  int failures = 0;
  const int place_count = static_cast<int>(std::size(kPlaces));
  for (int place = 0; place < place_count; ++place) {
    const TReferencePlace& p = kPlaces[place];
    TLunarCalendar calendar({p.Latitude, p.Longitude}, ZoneOf(place));
    for (const TReferenceDay& day : kDays) {
      if (day.Place != place) continue;
      const TCalendarDayDetails d = calendar.Day(kYear, day.Month, day.Day);
      const std::string where = std::string(p.Name) + " " + std::to_string(kYear) + "-" + std::to_string(day.Month) +
                                "-" + std::to_string(day.Day);
      const TDayEvent ours[12] = {d.Astronomical.Dawn, d.Nautical.Dawn, d.Civil.Dawn,  d.SunRise,
                                  d.SunTransit,        d.SunSet,        d.Civil.Dusk,  d.Nautical.Dusk,
                                  d.Astronomical.Dusk, d.MoonRise,      d.MoonTransit, d.MoonSet};
      const double sun_highest = day.Heights[0] / 1000.0, sun_lowest = day.Heights[1] / 1000.0;
      for (int k = 0; k < 12; ++k) {
        const int got = SecondsOf(ours[k], d.LocalDate), expected = day.First[k];
        const bool grazing = IsSunCrossing(k) && std::min(std::fabs(sun_highest - kSunLevel[k]),
                                                          std::fabs(sun_lowest - kSunLevel[k])) < 0.5;
        const int tolerance = IsMoonCrossing(k) ? 180 : grazing ? 300 : 60;
        if (got < 0 && expected < 0) continue;
        if (got >= 0 && expected >= 0 && std::abs(got - expected) <= tolerance) {
          if (IsMoonCrossing(k) && std::fabs(p.Latitude) <= 60) moon_errors.push_back(std::abs(got - expected));
          continue;
        }
        if (AtTheEdge(got) || AtTheEdge(expected)) continue;
        if (++failures <= 40)
          ADD_FAILURE() << where << " " << kKinds[k] << ": " << FormatDayEvent(ours[k]) << " ("
                        << (got < 0 ? "none" : std::to_string(got) + " s") << "), the reference "
                        << (expected < 0 ? "none" : std::to_string(expected) + " s");
      }
      const bool grazing_day = std::min(std::fabs(sun_highest + 0.8333), std::fabs(sun_lowest + 0.8333)) < 0.5;
      const double length = static_cast<double>(d.DayLengthHours * 3600);
      if (std::fabs(length - day.DayLength) > (grazing_day ? 300 : 120) && ++failures <= 40)
        ADD_FAILURE() << where << " day length: " << DayLengthText(d.DayLengthHours) << " (" << length
                      << " s), the reference " << day.DayLength << " s";
    }
  }
  EXPECT_EQ(failures, 0) << "events past their bounds (the first 40 listed)";
  ASSERT_FALSE(moon_errors.empty());
  std::nth_element(moon_errors.begin(), moon_errors.begin() + moon_errors.size() / 2, moon_errors.end());
  EXPECT_LE(moon_errors[moon_errors.size() / 2], 60) << "median of moon rise and set up to 60 degrees, seconds";
}

}  // namespace
