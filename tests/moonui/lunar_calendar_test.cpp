// The lunar calendar's month and day against worked cases and an
// independent reference.
#include "moonui/lunar_calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "astro/moonphase.h"
#include "moonui/zone_city.h"
#include "platform/texts.h"
#include "platform/zonename.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

TCalendarZone FixedZone(std::int32_t bias_minutes, const char* name = "UTC") {
  return {[bias_minutes](TDateTime) { return bias_minutes; }, name};
}

// A zone of European summer time (last Sunday of March and of October at
// 01:00 UTC) from its standard bias, so a test runs the same in any
// machine's zone.
TCalendarZone EuropeanZone(std::int32_t standard_bias, const char* name) {
  return {[standard_bias](TDateTime u) {
            int y = 0, m = 0, d = 0;
            DecodeDate(u, y, m, d);
            const auto last_sunday = [y](int month) {
              TDateTime t = EncodeDate(y, month, 31);
              while (DayOfWeek(t) != 1) t -= 1;
              return t + 1.0 / 24;
            };
            return u >= last_sunday(3) && u < last_sunday(10) ? standard_bias - 60 : standard_bias;
          },
          name};
}

// Central European time.
TCalendarZone Berlin() { return EuropeanZone(-60, "Europe/Berlin"); }

// Eastern time: summer from the second Sunday of March, 2:00 local, to the
// first Sunday of November.
TCalendarZone NewYork() {
  return {[](TDateTime u) {
            int y = 0, m = 0, d = 0;
            DecodeDate(u, y, m, d);
            TDateTime march = EncodeDate(y, 3, 8), november = EncodeDate(y, 11, 1);
            while (DayOfWeek(march) != 1) march += 1;
            while (DayOfWeek(november) != 1) november += 1;
            return u >= march + 7.0 / 24 && u < november + 6.0 / 24 ? 240 : 300;
          },
          "America/New_York"};
}

// A zone whose clocks jump once, at a universal instant.
TCalendarZone JumpingZone(std::int32_t before, TDateTime at, std::int32_t after, const char* name) {
  return {[=](TDateTime u) { return u < at ? before : after; }, name};
}

std::vector<std::string> PhaseDays(const TCalendarMonth& month, TMoonPhase phase) {
  std::vector<std::string> days;
  for (const TPrincipalPhase& p : month.Phases)
    if (p.Phase == phase)
      days.push_back(
          std::to_string(month.Days[static_cast<std::size_t>(std::floor(p.Local - month.Days.front().LocalDate))].Day) +
          " " + PhaseCellText(p));
  return days;
}

// Full moons of a month, by the local day they fall on, at the instants the
// Moon information window gives (01:36 UTC 31 August 2023): two in August 2023,
// none in February 2018 in universal time, but one on 1 February east of
// the date line (Apia, UTC+13), where 31 January's is already the 1st.
TEST(LunarCalendarMonth, FullMoonsFallOnTheirLocalDays) {
  const struct {
    int year, month;
    std::int32_t bias;
    std::vector<std::string> full;
  } rows[] = {
      {2023, 8, 0, {"1 Full moon 18:32", "31 Full moon 01:36"}},
      {2023, 8, -120, {"1 Full moon 20:32", "31 Full moon 03:36"}},
      {2018, 2, 0, {}},
      {2018, 2, -780, {"1 Full moon 02:27"}},
      {2018, 1, 660, {"1 Full moon 15:25", "31 Full moon 02:27"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.year) + "-" + std::to_string(row.month) + " bias " + std::to_string(row.bias));
    const TCalendarMonth month = ComputeMonth(row.year, row.month, {0, 0}, FixedZone(row.bias), 1);
    EXPECT_EQ(PhaseDays(month, TMoonPhase::FullMoon), row.full);
    // A principal phase about every 7.4 days, each on the day that lists it.
    EXPECT_GE(month.Phases.size(), 3u);
    EXPECT_LE(month.Phases.size(), 5u);
    for (const TCalendarDay& day : month.Days)
      for (const TPrincipalPhase& p : day.Phases) EXPECT_EQ(std::floor(p.Local), day.LocalDate);
  }
}

// One convention for the phases, the Moon information window's: the book's
// instant (dynamical time, about a minute late) shown as civil time. The new
// moon of February 2024 is 23:00:14 UTC on the 9th there, so 00:00 CET on the
// 10th here (an almanac says 23:59 on the 9th): the 10th lists it, the grid's
// cell and the month's list say the same time, and the 9th counts a day to it.
TEST(LunarCalendarMonth, APhaseIsListedOnTheDayOfTheTimeItShows) {
  const TCalendarPlace berlin{52.52, -13.40};
  const TCalendarMonth month = ComputeMonth(2024, 2, berlin, Berlin(), 1);
  const TDateTime instant = NextPhase(TMoonPhase::NewMoon, EncodeDate(2024, 2, 9));
  EXPECT_EQ(FormatDateTime("hh:nn:ss d mmmm yyyy", instant, TFormatSettings::English()), "23:00:14 9 February 2024");
  EXPECT_TRUE(month.Days[8].Phases.empty());
  ASSERT_EQ(month.Days[9].Phases.size(), 1u);
  EXPECT_EQ(month.Days[9].Phases[0].Universal, instant);
  EXPECT_EQ(PhaseCellText(month.Days[9].Phases[0]), "New moon 00:00");
  EXPECT_NE(MonthText(month, berlin, Berlin(), 0, TFormatSettings::English()).find("New moon 10 February 00:00"),
            std::string::npos);
  const TCalendarDayDetails ninth = ComputeDay(2024, 2, 9, berlin, Berlin());
  EXPECT_EQ(ninth.NextPhase.Universal, instant);
  EXPECT_EQ(NextPhaseText(ninth.NextPhase, ninth.MidnightUniversal), "New moon in 1 day");
}

TEST(LunarCalendarMonth, DaysCarryTheNoonPhaseAndTheMoonsEventsOfTheirLocalDay) {
  const TCalendarPlace berlin{52, -13};
  const TCalendarMonth month = ComputeMonth(2023, 8, berlin, Berlin(), 1);
  ASSERT_EQ(month.Days.size(), 31u);
  // Full on the 1st and the 31st, new on the 16th (11:38 CEST).
  EXPECT_EQ(month.Days[0].NoonPercent, 100);
  EXPECT_EQ(month.Days[30].NoonPercent, 100);
  EXPECT_LE(month.Days[15].NoonPercent, 1);
  EXPECT_NEAR(static_cast<double>(month.Days[15].NoonPhaseAngle), 180, 6);
  // The moon rises about 50 minutes later each day; the day it would rise
  // just after midnight it has no rise at all.
  int no_rise = 0;
  for (const TCalendarDay& day : month.Days) {
    if (!day.MoonRise) ++no_rise;
    for (const TDayEvent& e : {day.MoonRise, day.MoonSet}) {
      if (e) {
        EXPECT_EQ(std::floor(*e), day.LocalDate) << day.Day;
      }
    }
  }
  EXPECT_EQ(no_rise, 1);
}

// The grid's columns follow the first day of the week: 1 August 2023 is a
// Tuesday.
TEST(LunarCalendarMonth, WeeksStartOnTheGivenFirstDay) {
  const struct {
    int first;
    int blanks;
    std::size_t weeks;
    const char* header;
  } rows[] = {
      {0, 2, 5, "Sun        Mon"},
      {1, 1, 5, "Mon        Tue"},
      {6, 3, 5, "Sat        Sun"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    const TCalendarMonth month = ComputeMonth(2023, 8, {0, 0}, FixedZone(0), row.first);
    EXPECT_EQ(month.LeadingBlanks, row.blanks);
    const auto weeks = month.Weeks();
    ASSERT_EQ(weeks.size(), row.weeks);
    EXPECT_EQ(weeks[0][static_cast<std::size_t>(row.blanks)], 0);
    EXPECT_EQ(weeks[0][static_cast<std::size_t>(row.blanks - 1)], -1);
    const std::string text = MonthText(month, {0, 0}, FixedZone(0), 0, TFormatSettings::English());
    EXPECT_EQ(text.substr(text.find('\n') + 1, 14), row.header);
  }
  // February 2015 starts on a Sunday and fills four rows exactly.
  EXPECT_EQ(ComputeMonth(2015, 2, {0, 0}, FixedZone(0), 0).Weeks().size(), 4u);
}

// 78 degrees north: the sun up all day in June, down all day in
// December, where even civil twilight does not come.
TEST(LunarCalendarDay, PolarDaysSayTheSunStaysUpOrDown) {
  const TCalendarPlace svalbard{78, -15};
  const TCalendarDayDetails june = ComputeDay(2024, 6, 21, svalbard, Berlin());
  EXPECT_EQ(june.Sun, TSunStays::UpAllDay);
  EXPECT_EQ(june.DayLengthHours, 24);
  EXPECT_TRUE(june.SunTransit);
  EXPECT_FALSE(june.Civil.Dawn);
  const TCalendarDayDetails december = ComputeDay(2024, 12, 21, svalbard, Berlin());
  EXPECT_EQ(december.Sun, TSunStays::DownAllDay);
  EXPECT_EQ(december.DayLengthHours, 0);
  EXPECT_FALSE(december.Civil.Dawn);
  EXPECT_TRUE(december.Nautical.Dawn);

  const auto value = [](const TCalendarDayDetails& d, const std::string& caption) {
    for (const TDetailLine& line : DetailLines(d))
      if (line.Caption == caption) return line.Value;
    return std::string("(none)");
  };
  EXPECT_EQ(value(june, "Sun rise"), "sun up all day");
  EXPECT_EQ(value(june, "Sun set"), "sun up all day");
  EXPECT_EQ(value(june, "Civil dusk"), "light all night");
  EXPECT_EQ(value(june, "Day length"), "24 h 00 min");
  EXPECT_EQ(value(december, "Sun rise"), "sun down all day");
  EXPECT_EQ(value(december, "Civil dawn"), "no twilight");
  EXPECT_EQ(value(december, "Day length"), "0 h 00 min");
}

// The days the calendar got wrong, each against PyEphem (seconds after
// local midnight, to the minute; -1 for none): the moon up all day far
// north, events in the last minutes before 0 h UT, the first and last days
// of the midnight sun, two dusks in a day, skipped dates and the days
// around them.
TEST(LunarCalendarDay, DaysOnTheEdgesAgreeWithTheReference) {
  const TCalendarPlace tromso{69.65, -18.96}, longyearbyen{78.22, -15.65};
  const TCalendarZone oslo = EuropeanZone(-60, "Europe/Oslo");
  const TCalendarZone apia = JumpingZone(600, At(2011, 12, 30, 10), -840, "Pacific/Apia");
  const TCalendarZone kiritimati = JumpingZone(600, At(1994, 12, 30, 10), -840, "Pacific/Kiritimati");
  enum TRow { kAstronomicalDawn, kCivilDawn, kSunRise, kSunSet, kCivilDusk, kAstronomicalDusk, kMoonRise, kMoonSet };
  const char* const names[] = {"astronomical dawn", "civil dawn",        "sun rise",  "sun set",
                               "civil dusk",        "astronomical dusk", "moon rise", "moon set"};
  const struct {
    const char* what;
    TCalendarPlace place;
    const TCalendarZone* zone;
    int year, month, day;
    std::vector<std::pair<TRow, int>> events;  // seconds after local midnight, -1 none
    int day_length;                            // seconds, -1 not checked
    std::vector<std::pair<const char*, const char*>> lines;
  } cases[] = {
      {"moon up all day from 31 March",
       tromso,
       &oslo,
       2025,
       4,
       1,
       {{kMoonRise, -1}, {kMoonSet, -1}, {kSunRise, 20872}, {kSunSet, 71433}},
       50561,
       {{"Moon rise", "moon up all day"}, {"Moon set", "moon up all day"}, {"Moon transit", "15:32"}}},
      {"sun set 1 minute before 0 h UT",
       {40.71, 74.01},
       nullptr,
       2025,
       8,
       11,
       {{kSunSet, 71937}, {kSunRise, 21766}},
       50172,
       {{"Day length", "13 h 56 min"}}},
      {"sun set 1 minute before 0 h UT, far south",
       {-54.80, 68.30},
       nullptr,
       2025,
       2,
       18,
       {{kSunSet, 75526}, {kAstronomicalDusk, 84632}},
       51888,
       {}},
      {"sun rise just before 0 h UT", tromso, &oslo, 2025, 5, 13, {{kSunRise, 7197}, {kSunSet, 84550}}, 77353, {}},
      {"the first day of the midnight sun",
       tromso,
       &oslo,
       2025,
       5,
       18,
       {{kSunRise, -1}, {kSunSet, -1}},
       86400,
       {{"Sun rise", "sun up all day"}, {"Civil dawn", "light all night"}, {"Day length", "24 h 00 min"}}},
      {"the first day with a set again",
       tromso,
       &oslo,
       2025,
       7,
       26,
       {{kSunRise, 4395}, {kSunSet, 1744}},
       83749,
       {{"Day length", "23 h 16 min"}, {"Civil dusk", "light all night"}}},
      {"civil dusk twice, dawn between",
       tromso,
       &oslo,
       2025,
       8,
       15,
       {{kCivilDawn, 5393}, {kCivilDusk, 524}},
       64897,
       {}},
      {"an hour of sun after the polar night",
       longyearbyen,
       &oslo,
       2025,
       2,
       15,
       {{kSunRise, 42084}, {kSunSet, 45825}},
       3741,
       {}},
      {"astronomical dusk twice: the first",
       longyearbyen,
       &oslo,
       2025,
       10,
       9,
       {{kAstronomicalDusk, 1625}, {kAstronomicalDawn, 3881}},
       29724,
       {}},
      {"the day before a skipped date",
       {-13.83, 171.76},
       &apia,
       2011,
       12,
       29,
       {{kSunRise, 25261}, {kSunSet, 71834}, {kMoonRise, 41815}},
       46573,
       {{"Day length", "12 h 56 min"}}},
      {"the day after a skipped date",
       {-13.83, 171.76},
       &apia,
       2011,
       12,
       31,
       {{kSunRise, 25295}, {kSunSet, 71858}, {kMoonRise, 44669}},
       46563,
       {}},
      {"the day before a skipped date, UTC+14 after",
       {1.87, 157.40},
       &kiritimati,
       1994,
       12,
       29,
       {{kSunRise, 23476}, {kSunSet, 66740}, {kMoonRise, 13428}, {kMoonSet, 58050}},
       43264,
       {}},
  };
  const TCalendarZone new_york = NewYork(), ushuaia = FixedZone(180, "America/Argentina/Ushuaia");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    const TCalendarZone& zone = c.zone ? *c.zone : c.place.Latitude > 0 ? new_york : ushuaia;
    const TCalendarDayDetails d = ComputeDay(c.year, c.month, c.day, c.place, zone);
    EXPECT_FALSE(d.Skipped);
    const TDayEvent ours[] = {d.Astronomical.Dawn, d.Civil.Dawn,        d.SunRise,  d.SunSet,
                              d.Civil.Dusk,        d.Astronomical.Dusk, d.MoonRise, d.MoonSet};
    for (const auto& [row, expected] : c.events) {
      const TDayEvent& e = ours[row];
      if (expected < 0) {
        EXPECT_FALSE(e) << names[row] << " " << FormatDayEvent(e);
      } else if (!e) {
        ADD_FAILURE() << names[row] << ": none";
      } else {
        EXPECT_NEAR((*e - d.LocalDate) * 86400, expected, 60) << names[row];
      }
    }
    if (c.day_length >= 0) {
      EXPECT_NEAR(static_cast<double>(d.DayLengthHours * 3600), c.day_length, 120);
    }
    for (const auto& [caption, value] : c.lines) {
      std::string shown = "(none)";
      for (const TDetailLine& line : DetailLines(d))
        if (line.Caption == caption) shown = line.Value;
      EXPECT_EQ(shown, value) << caption;
    }
  }
}

// A date the zone's clocks jumped over: Apia went from UTC-10 to UTC+14 at
// the end of 29 December 2011. The 30th is shown as skipped, with nothing
// on it; the 29th and the 31st are whole days of 24 hours.
TEST(LunarCalendarDay, ASkippedDateIsShownAsSkipped) {
  const TCalendarPlace apia{-13.83, 171.76};
  const TCalendarZone zone = JumpingZone(600, At(2011, 12, 30, 10), -840, "Pacific/Apia");
  const TCalendarDayDetails skipped = ComputeDay(2011, 12, 30, apia, zone);
  EXPECT_TRUE(skipped.Skipped);
  EXPECT_FALSE(skipped.SunRise || skipped.SunSet || skipped.MoonRise || skipped.MoonSet || skipped.Civil.Dawn);
  for (const TDetailLine& line : DetailLines(skipped)) EXPECT_EQ(line.Value, "---") << line.Caption;
  const std::string text = DayText(skipped, zone, TFormatSettings::English());
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "Friday 30 December 2011, a date skipped in this time zone (Pacific/Apia)");

  const TCalendarMonth month = ComputeMonth(2011, 12, apia, zone, 1);
  ASSERT_EQ(month.Days.size(), 31u);
  EXPECT_TRUE(month.Days[29].Skipped);
  EXPECT_FALSE(month.Days[29].MoonRise || month.Days[29].MoonSet);
  EXPECT_TRUE(month.Days[29].Phases.empty());
  for (const int i : {28, 30}) {
    EXPECT_FALSE(month.Days[static_cast<std::size_t>(i)].Skipped);
    EXPECT_NE(month.Days[static_cast<std::size_t>(i)].NoonPercent, month.Days[29].NoonPercent) << i;
  }
  const std::string grid = MonthText(month, apia, zone, 0, TFormatSettings::English());
  EXPECT_NE(grid.find("skipped"), std::string::npos) << grid;
  // Every other day holds its moon rise and set on itself.
  for (const TCalendarDay& day : month.Days)
    for (const TDayEvent& e : {day.MoonRise, day.MoonSet})
      if (e) {
        EXPECT_EQ(std::floor(*e), day.LocalDate) << day.Day;
      }
}

struct TReferenceRow {
  const char* place;
  double latitude, longitude;
  std::int32_t bias;
  int year, month, day;
  int events[8];  // dawn, dusk at -18, -12, -6, -0.8333; seconds, -1 none
};
const TReferenceRow kReference[] = {
#include "twilight_reference.inc"
};

int SecondsAfterMidnight(const TDayEvent& e, TDateTime midnight) {
  return e ? static_cast<int>(Round((*e - midnight) * 86400)) : -1;
}

// Rise, set and twilights of eight places on five days each, against the
// independent reference, to the minute.
TEST(LunarCalendarDay, TwilightAndSunEventsAgreeWithTheReferenceToTheMinute) {
  for (const TReferenceRow& row : kReference) {
    SCOPED_TRACE(std::string(row.place) + " " + std::to_string(row.year) + "-" + std::to_string(row.month) + "-" +
                 std::to_string(row.day));
    const TCalendarDayDetails d =
        ComputeDay(row.year, row.month, row.day, {row.latitude, row.longitude}, FixedZone(row.bias));
    const TDayEvent ours[8] = {d.Astronomical.Dawn, d.Astronomical.Dusk, d.Nautical.Dawn, d.Nautical.Dusk,
                               d.Civil.Dawn,        d.Civil.Dusk,        d.SunRise,       d.SunSet};
    const char* names[8] = {"astronomical dawn", "astronomical dusk", "nautical dawn", "nautical dusk",
                            "civil dawn",        "civil dusk",        "sun rise",      "sun set"};
    for (int i = 0; i < 8; ++i) {
      const int seconds = SecondsAfterMidnight(ours[i], d.LocalDate);
      if (row.events[i] < 0)
        EXPECT_EQ(seconds, -1) << names[i];
      else
        EXPECT_NEAR(seconds, row.events[i], 60) << names[i];
    }
  }
}

TEST(LunarCalendarDay, MoonAndNextPhaseAtLocalMidnight) {
  // 2023-08-28 00:00 CEST: the full moon of the 31st, 03:36 CEST, is 3
  // days 3 hours away.
  const TCalendarDayDetails d = ComputeDay(2023, 8, 28, {52, -13}, Berlin());
  EXPECT_EQ(d.NextPhase.Phase, TMoonPhase::FullMoon);
  EXPECT_EQ(NextPhaseText(d.NextPhase, d.MidnightUniversal), "Full moon in 3 days 3 hours");
  EXPECT_GT(d.MidnightPercent, 80);
  EXPECT_NEAR(static_cast<double>(d.MidnightAge), 11.5, 0.5);
  EXPECT_TRUE(d.MoonRise && d.MoonSet && d.MoonTransit);
}

// The day's lit share is written as the language writes a percentage, as
// the month's cells write it ("13 %" in German and French).
TEST(LunarCalendarDay, TheLitShareIsWrittenInTheLanguage) {
  SetTranslator([](const char* context, const char* english) {
    return std::string(context) == "LunarCalendar" && std::string(english) == "%1%" ? std::string("%1 %")
                                                                                    : std::string(english);
  });
  const TCalendarDayDetails d = ComputeDay(2023, 8, 28, {52, -13}, Berlin());
  std::string lit = "(none)";
  for (const TDetailLine& line : DetailLines(d))
    if (line.Caption == "Lit at midnight") lit = line.Value;
  SetTranslator(nullptr);
  EXPECT_EQ(lit, std::to_string(d.MidnightPercent) + " %");
}

// Today's "Next phase" counts from now: a phase earlier today is no longer
// next, and the span is the one left. Another day counts from its midnight.
TEST(LunarCalendarDay, TodaysNextPhaseCountsFromNow) {
  const struct {
    int day;
    TDateTime now;  // local
    const char* text;
  } rows[] = {
      // The full moon of 31 August 2023, 03:36 CEST.
      {28, EncodeDate(2023, 8, 28) + EncodeTime(10, 30, 0, 0), "Full moon in 2 days 17 hours"},
      {28, EncodeDate(2023, 8, 28), "Full moon in 3 days 3 hours"},
      // Passed at 10:30 on its day: the last quarter of 7 September, 00:21 CEST.
      {31, EncodeDate(2023, 8, 31) + EncodeTime(10, 30, 0, 0), "Last quarter in 6 days 13 hours"},
      {31, EncodeDate(2023, 8, 31) + EncodeTime(3, 0, 0, 0), "Full moon in 36 minutes"},
      // Not today: from midnight.
      {31, EncodeDate(2023, 8, 30) + EncodeTime(10, 30, 0, 0), "Full moon in 3 hours"},
      {31, EncodeDate(2023, 9, 1), "Full moon in 3 hours"},
  };
  for (const auto& row : rows) {
    TCalendarDayDetails d = ComputeDay(2023, 8, row.day, {52, -13}, Berlin());
    CountNextPhaseFromNow(d, row.now, Berlin());
    EXPECT_EQ(DetailLines(d).back().Value, row.text) << row.day << " " << DateTimeToStr(row.now);
  }
}

TEST(LunarCalendarTexts, CountdownDayLengthAndPlace) {
  const TDateTime from = EncodeDate(2024, 1, 1);
  const struct {
    double ahead_days;
    const char* text;
  } countdown[] = {
      {3 + 4 / 24.0 + 0.5 / 1440, "Full moon in 3 days 4 hours"},
      {1 + 1 / 24.0, "Full moon in 1 day 1 hour"},
      {2, "Full moon in 2 days"},
      {5 / 24.0 + 59 / 1440.0, "Full moon in 5 hours"},
      {35.5 / 1440, "Full moon in 35 minutes"},
  };
  for (const auto& row : countdown)
    EXPECT_EQ(NextPhaseText({TMoonPhase::FullMoon, from + row.ahead_days, 0}, from), row.text);
  EXPECT_EQ(DayLengthText(15.5), "15 h 30 min");
  EXPECT_EQ(DayLengthText(9.999), "10 h 00 min");
  EXPECT_EQ(PlaceText({52, -13}), "52\xC2\xB0 N, 13\xC2\xB0 E");
  EXPECT_EQ(PlaceText({-33.87, 151.21}), "33.87\xC2\xB0 S, 151.21\xC2\xB0 W");
  EXPECT_EQ(FormatDayEvent(std::nullopt), "---");
}

TEST(LunarCalendarMonth, RefusesMonthsOutsideTheCalendar) {
  EXPECT_THROW(ComputeMonth(1582, 12, {0, 0}, FixedZone(0), 0), EConvertError);
  EXPECT_THROW(ComputeMonth(2024, 13, {0, 0}, FixedZone(0), 0), EConvertError);
}

// The zone table's rows, minutes or seconds, and what is not a row.
TEST(ZoneCity, FromTheZoneTable) {
  const std::string table =
      "# comment\tline\n"
      "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\tmost of Germany\n"
      "TO\t-210800-1751200\tPacific/Tongatapu\n"
      "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
      "XX\t+9930+01322\tBad/Latitude\n"
      "XX\t+5230+0132\tBad/Longitude\n";
  const auto berlin = FindZoneCity(table, "Europe/Berlin");
  ASSERT_TRUE(berlin);
  EXPECT_EQ(berlin->Name, "Berlin");
  EXPECT_DOUBLE_EQ(berlin->Latitude, 52.5);
  EXPECT_NEAR(berlin->Longitude, -(13 + 22 / 60.0), 1e-12);
  EXPECT_EQ(WholeDegrees(berlin->Latitude), 52);
  EXPECT_EQ(WholeDegrees(berlin->Longitude), -13);
  const auto tonga = FindZoneCity(table, "Pacific/Tongatapu");
  ASSERT_TRUE(tonga);
  EXPECT_NEAR(tonga->Latitude, -(21 + 8 / 60.0), 1e-12);
  EXPECT_NEAR(tonga->Longitude, 175 + 12 / 60.0, 1e-12);
  const auto new_york = FindZoneCity(table, "America/New_York");
  ASSERT_TRUE(new_york);
  EXPECT_EQ(new_york->Name, "New York");
  for (const char* zone : {"Bad/Latitude", "Bad/Longitude", "Europe/Paris", "", "Etc/UTC"})
    EXPECT_FALSE(FindZoneCity(table, zone)) << zone;
}

TEST(ZoneName, FromTzAndTheLocaltimeLink) {
  const struct {
    const char* tz;
    const char* name;
  } rows[] = {
      {"Europe/Berlin", "Europe/Berlin"},
      {":Europe/Berlin", "Europe/Berlin"},
      {"/usr/share/zoneinfo/America/New_York", "America/New_York"},
      {"UTC", "UTC"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", ""},
      {"../../etc/passwd", ""},
      {"Europe/Berlin\n", "Europe/Berlin"},
  };
  for (const auto& row : rows) EXPECT_EQ(ZoneNameFromTz(row.tz), row.name) << row.tz;
  EXPECT_EQ(ZoneNameFromLinkTarget("../usr/share/zoneinfo/Asia/Tokyo"), "Asia/Tokyo");
  EXPECT_EQ(ZoneNameFromLinkTarget("/etc/other"), "");
}

// Dates as the locale writes them: the day's title in its long date, the
// month's phases in its day and month.
TEST(LunarCalendarTexts, TheDayAndThePhasesTakeTheLocalesDates) {
  TFormatSettings german = TFormatSettings::English();
  german.LongDateFormat = "dddd, d. mmmm yyyy";
  german.DayMonthFormat = "d. mmmm";
  const TCalendarPlace berlin{52, -13};
  const std::string day = DayText(ComputeDay(2023, 8, 28, berlin, Berlin()), Berlin(), german);
  EXPECT_EQ(day.substr(0, day.find('\n')), "Monday, 28. August 2023, times local (Europe/Berlin)");
  const std::string month = MonthText(ComputeMonth(2023, 8, berlin, Berlin(), 1), berlin, Berlin(), 0, german);
  EXPECT_NE(month.find("\n  Full moon 1. August 20:32\n"), std::string::npos) << month;
}

// Under ja_JP each weekday is one character two columns wide: the columns
// are laid out by the terminal's columns, so the days stay under them.
TEST(LunarCalendarTexts, TheColumnsStayUnderDoubleWidthWeekdays) {
  TFormatSettings japanese = TFormatSettings::English();
  japanese.ShortDayNames = {"\xE6\x97\xA5", "\xE6\x9C\x88", "\xE7\x81\xAB", "\xE6\xB0\xB4",
                            "\xE6\x9C\xA8", "\xE9\x87\x91", "\xE5\x9C\x9F"};  // 日月火水木金土
  for (std::size_t m = 0; m < 12; ++m) japanese.LongMonthNames[m] = std::to_string(m + 1) + "\xE6\x9C\x88";
  const std::string text =
      MonthText(ComputeMonth(2023, 8, {35, -139}, FixedZone(-540), 0), {35, -139}, FixedZone(-540), 0, japanese);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 8u);
  // The columns where a word starts, counted as a terminal counts them.
  const auto starts = [](const std::string& line) {
    std::vector<std::size_t> columns;
    std::size_t column = 0;
    bool blank = true;
    for (std::size_t i = 0; i < line.size();) {
      std::size_t length = 1;
      while (i + length < line.size() && (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80) ++length;
      const std::string character = line.substr(i, length);
      if (character != " " && blank) columns.push_back(column);
      blank = character == " ";
      column += DisplayWidth(character);
      i += length;
    }
    return columns;
  };
  EXPECT_EQ(starts(lines[1]), (std::vector<std::size_t>{0, 11, 22, 33, 44, 55, 66})) << lines[1];
  // The first full week: 6 to 12 August.
  EXPECT_EQ(starts(lines[7]), (std::vector<std::size_t>{0, 11, 22, 33, 44, 55, 66})) << lines[7];
}

}  // namespace
