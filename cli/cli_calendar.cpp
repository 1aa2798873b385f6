// orvale calendar: the lunar calendar's month as text and one day's
// details, from the same model as the window.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/settings.h"
#include "cli/cli.h"
#include "cli/cli_more_location.h"
#include "cli/cli_options.h"
#include "moonui/lunar_calendar.h"
#include "moonui/zone_city.h"
#include "platform/sysutils.h"
#include "platform/zonename.h"

namespace {

// The length test comes first so the loop never indexes past the end. Testing for plain ASCII
// digits also keeps signs and spaces away from atoi, which would accept them.
bool Digits(const std::string& text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// YYYY-MM, or YYYY-MM-DD when day is given.
bool ParseDate(const std::string& text, int& year, int& month, int* day) {
  // The day pointer picks the format, and the exact length rules out short fields and trailing
  // text: "2024-5" is refused for having six characters. This test must stay ahead of the indexing
  // that follows it.
  const std::size_t size = day ? 10 : 7;
  if (text.size() != size || !Digits(text, 0, 4) || text[4] != '-' || !Digits(text, 5, 2)) return false;
  if (day && (text[7] != '-' || !Digits(text, 8, 2))) return false;
  year = std::atoi(text.substr(0, 4).c_str());
  month = std::atoi(text.substr(5, 2).c_str());
  // 1583 is the first whole year of the Gregorian calendar. By now year and month are already
  // written, so a caller must not use them after a false return.
  if (year < 1583 || month < 1 || month > 12) return false;
  if (!day) return true;
  *day = std::atoi(text.substr(8, 2).c_str());
  // Called only for its check, with the result dropped: a day that the month lacks, such as
  // 2023-02-29, throws and makes the text invalid.
  try {
    EncodeDate(year, month, *day);
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

}  // namespace

int RunCalendarCommand(const std::vector<std::string>& args) {
  std::optional<int> year, month, day, day_year, day_month;
  std::optional<double> latitude, longitude;
  TCliOptions options("calendar");
  options
      .Value("--month", "a month, YYYY-MM",
             [&](const std::string& value) -> std::string {
               int y = 0, m = 0;
               if (!ParseDate(value, y, m, nullptr))
                 return "--month takes YYYY-MM (1583 or later), not '" + value + "'";
               // Year and month are always filled together, so later code tests year alone before
               // it dereferences both.
               year = y;
               month = m;
               return {};
             })
      .Value("--day", "a day, YYYY-MM-DD",
             [&](const std::string& value) -> std::string {
               int y = 0, m = 0, d = 0;
               if (!ParseDate(value, y, m, &d)) return "--day takes YYYY-MM-DD (1583 or later), not '" + value + "'";
               // Kept apart from --month's values so that the two options may come in either
               // order; they are compared once parsing is over.
               day_year = y;
               day_month = m;
               day = d;
               return {};
             })
      .Value("--lat", "degrees north",
             [&](const std::string& value) -> std::string {
               latitude = OptionNumber(value, -90, 90);
               if (!latitude)
                 return "--lat takes degrees north from -90 to 90 (decimals after a point), not '" + value + "'";
               return {};
             })
      .Value("--lon", "degrees west", [&](const std::string& value) -> std::string {
        longitude = OptionNumber(value, -180, 180);
        if (!longitude)
          return "--lon takes degrees west from -180 to 180 (east is negative, decimals after a point), not '" + value +
                 "'";
        return {};
      });
  if (const auto usage = options.Parse(args)) return *usage;
  // Both options may be given if they agree: --month 2024-05 with --day 2024-06-01 is a usage
  // error, while --day alone also chooses the month to show.
  if (day && year && (*day_year != *year || *day_month != *month)) return options.Fail("--day lies outside --month");
  if (day && !year) {
    year = day_year;
    month = day_month;
  }

  if (const std::string unknown = UnknownTzZone(); !unknown.empty())
    std::cerr << "orvale calendar: this system has no time zone '" << PrintableText(unknown)
              << "' (TZ); the times are UTC\n";
  TCalendarPlace place;
  // One missing coordinate is enough to look up a place, and the given one then replaces its half
  // further down. With both given, neither the settings nor the zone's city is consulted. If no
  // place is found either, the defaults of TCalendarPlace stand.
  if (!latitude || !longitude) {
    TMoreDataPlace saved;
    if (LoadSavedPlace(saved)) {
      place.Latitude = std::clamp(saved.Latitude, -90, 90);
      place.Longitude = std::clamp(saved.Longitude, -180, 180);
    } else if (const auto city = SystemZoneCity(SystemCalendarZone().Name)) {
      // As the window offers it: the time zone's city in whole degrees.
      place.Latitude = WholeDegrees(city->Latitude);
      place.Longitude = WholeDegrees(city->Longitude);
      // Goes to the error stream, so that standard output holds nothing but the calendar.
      std::cerr << "orvale calendar: no place saved; using " << city->Name << ", your time zone's city (--lat "
                << place.Latitude << " --lon " << place.Longitude << ")\n";
    }
  }
  if (latitude) place.Latitude = *latitude;
  if (longitude) place.Longitude = *longitude;

  try {
    const TCalendarZone zone = SystemCalendarZone();
    // One reading of the clock serves both today's date and the count to the next phase, so the
    // two cannot fall on different sides of midnight. The whole part of a TDateTime is its day.
    const TDateTime now = Now();
    const TDateTime today = std::floor(now);
    int ty = 0, tm = 0, td = 0;
    DecodeDate(today, ty, tm, td);
    if (!year) {
      year = ty;
      month = tm;
    }
    const TCalendarMonth grid = ComputeMonth(*year, *month, place, zone, LocaleFirstDayOfWeek());
    // Without --day the details are for today if the month shown is the current one, else for the
    // 1st: on 2024-05-17, --month 2024-05 gives day 17 and --month 2024-07 gives day 1.
    if (!day) day = (*year == ty && *month == tm) ? td : 1;
    std::cout << MonthText(grid, place, zone, today) << "\n";
    TCalendarDayDetails details = ComputeDay(*year, *month, *day, place, zone);
    CountNextPhaseFromNow(details, now, zone);
    std::cout << DayText(details, zone);
  } catch (const Exception& e) {
    std::cerr << "orvale calendar: " << e.Message() << "\n";
    return kExitFailure;
  }
  std::cout.flush();
  // The flush has to come before the test: buffered output may fail only when it is written out,
  // for example on a full disk, and the exit status should tell that.
  return std::cout ? kExitOk : kExitFailure;
}
