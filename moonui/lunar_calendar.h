// The lunar calendar's month: a grid of weeks with, per day, the phase at
// local noon, moon rise and set and the principal phases; and one day in
// detail: sun rise, transit and set, the three twilights, the day's length,
// the moon's events, lit share, age and the time to the next phase. All
// times are local. Computed once per month, day or place, never per tick;
// the window and `orvale calendar` both show what this model holds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "astro/calendar.h"
#include "astro/moonphase.h"

// The place: latitude degrees north, longitude degrees WEST (east is
// negative), as the More Data window takes them.
struct TCalendarPlace {
  Extended Latitude = 0;
  Extended Longitude = 0;
};

// The local time: minutes to add to local time for universal time at a
// universal instant, and the zone's name for the texts.
struct TCalendarZone {
  std::function<std::int32_t(TDateTime universal)> BiasAt;
  std::string Name;
};
// This machine's zone: its rules and its name (e.g. "Europe/Berlin").
TCalendarZone SystemCalendarZone();

// The first day of the week of the current LC_TIME locale, 0 = Sunday.
int LocaleFirstDayOfWeek();

struct TPrincipalPhase {
  TMoonPhase Phase;
  TDateTime Universal;
  TDateTime Local;
};

// "New moon", "First quarter", "Full moon", "Last quarter".
const char* PhaseName(TMoonPhase phase);

struct TCalendarDay {
  int Day = 0;                                 // of the month
  TDateTime LocalDate = 0;                     // the day's local midnight as a local date
  bool Skipped = false;                        // a date the zone's clocks jumped over: nothing else holds
  Extended NoonPhaseAngle = 0;                 // at local noon, 0 <= x < 360: 0 full, 180 new
  int NoonPercent = 0;                         // lit, at local noon, rounded
  std::optional<TDateTime> MoonRise, MoonSet;  // local
  std::vector<TPrincipalPhase> Phases;         // falling on the day
};

struct TCalendarMonth {
  int Year = 0, Month = 0;
  int FirstDayOfWeek = 0;  // the grid's first column, 0 = Sunday
  int LeadingBlanks = 0;   // empty cells before day 1
  std::vector<TCalendarDay> Days;
  std::vector<TPrincipalPhase> Phases;  // in the month, in time order
  // The week rows of the grid: index into Days, -1 for an empty cell.
  std::vector<std::vector<int>> Weeks() const;
};

struct TCalendarDayDetails;

// The calendar of one place and zone. It keeps the sun's and the moon's
// positions of the days it has computed, so a month and its days share them.
// A day is the local one, from its midnight to the next in the zone: 23, 24
// or 25 hours, or none for a date the zone skipped. Its events are those of
// RiseSetBetween: the sun's centre at -50', -6, -12 and -18 degrees, the
// moon's upper limb seen from the place at -34', and the upper transits.
class TLunarCalendar {
public:
  TLunarCalendar(const TCalendarPlace& place, TCalendarZone zone);
  ~TLunarCalendar();
  TLunarCalendar(const TLunarCalendar&) = delete;
  TLunarCalendar& operator=(const TLunarCalendar&) = delete;

  const TCalendarPlace& Place() const { return place_; }
  const TCalendarZone& Zone() const { return zone_; }
  // EConvertError for a month outside 1583..9999.
  TCalendarMonth Month(int year, int month, int first_day_of_week);
  // EConvertError for a day that does not exist.
  TCalendarDayDetails Day(int year, int month, int day);

  class TPositions;

private:
  TCalendarPlace place_;
  TCalendarZone zone_;
  std::unique_ptr<TPositions> positions_;
};

// One month or day with a calendar of its own.
TCalendarMonth ComputeMonth(int year, int month, const TCalendarPlace& place, const TCalendarZone& zone,
                            int first_day_of_week);

// An event of the day: a local time, or none.
using TDayEvent = std::optional<TDateTime>;

// Where the sun (or the moon) stays above or below an altitude for the
// whole local day.
enum class TSunStays : std::uint8_t { Crosses, UpAllDay, DownAllDay };

struct TTwilight {
  TDayEvent Dawn, Dusk;
  // UpAllDay: the sun never goes that far down ("light all night");
  // DownAllDay: it never comes that far up ("no twilight").
  TSunStays Stays = TSunStays::Crosses;
};

struct TCalendarDayDetails {
  TDateTime LocalDate = 0;
  bool Skipped = false;  // a date the zone's clocks jumped over
  TDayEvent SunRise, SunTransit, SunSet;
  TSunStays Sun = TSunStays::Crosses;
  TTwilight Civil, Nautical, Astronomical;
  Extended DayLengthHours = 0;  // the sun up within the local day, whatever its length
  TDayEvent MoonRise, MoonTransit, MoonSet;
  TSunStays Moon = TSunStays::Crosses;
  int MidnightPercent = 0;      // lit at local midnight, rounded
  Extended MidnightAge = 0;     // days
  TPrincipalPhase NextPhase{};  // the first after NextPhaseFrom
  TDateTime MidnightUniversal = 0;
  // Local midnight (universal), or for today the moment it was seen.
  TDateTime NextPhaseFrom = 0;
};

// Today's details count the next phase from now, not from the midnight
// that has passed: `local_now` on the day makes NextPhase the first phase
// after it, counted from it. Another day's details stay as they are.
void CountNextPhaseFromNow(TCalendarDayDetails& details, TDateTime local_now, const TCalendarZone& zone);

TCalendarDayDetails ComputeDay(int year, int month, int day, const TCalendarPlace& place, const TCalendarZone& zone);

// The texts. Times "hh:nn"; "---" where an event does not happen.
std::string FormatDayEvent(const TDayEvent& event);
// "Full moon 01:29"
std::string PhaseCellText(const TPrincipalPhase& phase);
// "Full moon in 3 days 4 hours", counted from `from` (universal).
std::string NextPhaseText(const TPrincipalPhase& phase, TDateTime from);
// "15 h 32 min"
std::string DayLengthText(Extended hours);
// "52° N, 13° E"
std::string PlaceText(const TCalendarPlace& place);

// The detail lines under the grid, "Caption: value", in order.
struct TDetailLine {
  std::string Caption;
  std::string Value;
};
std::vector<TDetailLine> DetailLines(const TCalendarDayDetails& details);

// The whole month as text: a title line, the grid (a column per weekday,
// day number, lit share, rise, set, phase) with `today` (a local date, 0
// for none) marked, and the month's principal phases.
std::string MonthText(const TCalendarMonth& month, const TCalendarPlace& place, const TCalendarZone& zone,
                      TDateTime today, const TFormatSettings& settings = FormatSettings());
// The selected day: a title line and the detail lines.
std::string DayText(const TCalendarDayDetails& details, const TCalendarZone& zone,
                    const TFormatSettings& settings = FormatSettings());
