#include "moonui/lunar_calendar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "astro/events_detail.h"
#include "astro/moonage.h"
#include "astro/risesettransit.h"
#include "platform/texts.h"
#include "platform/timezone.h"
#include "platform/zonename.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#endif

namespace {

constexpr const char* kNoEvent = "---";
// Two results of neighbouring UT days closer than this are one event: the
// sun and the moon come back to an altitude only after some 23 hours.
constexpr TDateTime kSameEvent = 2.0 / 24;

TDateTime ToLocal(const TCalendarZone& zone, TDateTime universal) {
  return universal - zone.BiasAt(universal) / 1440.0;
}

// The universal instant of a local time; across a change of the zone's
// offset the second guess settles it.
TDateTime ToUniversal(const TCalendarZone& zone, TDateTime local) {
  TDateTime u = local + zone.BiasAt(local) / 1440.0;
  u = local + zone.BiasAt(u) / 1440.0;
  return u;
}

std::int64_t UnixSeconds(TDateTime universal) {
  const std::int64_t ms = DateTimeToUnixMs(universal);
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// The UT days whose results can fall on the local day [start, end).
struct TUtDays {
  int First, Last;
};
TUtDays UtDaysOf(TDateTime start_universal, TDateTime end_universal) {
  return {static_cast<int>(std::floor(start_universal)) - 1, static_cast<int>(std::floor(end_universal)) + 1};
}

// Keeps the results that fall on the local day, one per event.
TDayEvent FirstOnDay(std::vector<TDateTime> candidates, const TCalendarZone& zone, TDateTime local_date) {
  std::sort(candidates.begin(), candidates.end());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0 && candidates[i] - candidates[i - 1] < kSameEvent) continue;
    const TDateTime local = ToLocal(zone, candidates[i]);
    if (local >= local_date && local < local_date + 1) return local;
  }
  return std::nullopt;
}

using TEventField = TDateTime astro_detail::TRiseSetTimes::*;

struct TSunAtAltitude {
  TDayEvent Rise, Set, Transit;
  TSunStays Stays = TSunStays::Crosses;
};

}  // namespace

// The positions at 0 h UT of each day, each computed once: a day's events
// take those of the day before, the day and the day after.
class TLunarCalendar::TPositions {
public:
  explicit TPositions(const TCalendarPlace& place) : place_(place) {}

  const TCelestialCoord& At(TRiseSetBody body, int day) {
    auto& cache = body == TRiseSetBody::Sun ? sun_ : moon_;
    auto found = cache.find(day);
    if (found != cache.end()) return found->second;
    return cache.emplace(day, astro_detail::RiseSetPosition(body, day)).first->second;
  }

  // The moon's rise, set and transit on a UT day; nothing on a day without
  // them or whose correction fails.
  const std::optional<astro_detail::TRiseSetTimes>& Moon(int day) {
    auto found = moon_days_.find(day);
    if (found != moon_days_.end()) return found->second;
    std::optional<astro_detail::TRiseSetTimes> times;
    try {
      const TCelestialCoord c[3] = {At(TRiseSetBody::Moon, day - 1), At(TRiseSetBody::Moon, day),
                                    At(TRiseSetBody::Moon, day + 1)};
      times = astro_detail::RiseSetTransitFrom(day, place_.Latitude, place_.Longitude, c,
                                               astro_detail::MoonStandardAltitude(c[1]), nullptr);
    } catch (const EMathError&) {
    } catch (const E_NoRiseSet&) {
    }
    return moon_days_.emplace(day, times).first->second;
  }

  // The sun's crossings of an altitude on a UT day, and which side of it
  // the sun stays on when it does not cross. Where the method fails (at a
  // pole its divisions meet zero) the crossings are none and the side is
  // told from the sun's highest and lowest altitude that day.
  struct TSunDay {
    std::optional<TAltitudeCrossings> Crossings;
    int Stays = 0;
  };
  TSunDay Sun(int day, Extended altitude) {
    const TCelestialCoord c[3] = {At(TRiseSetBody::Sun, day - 1), At(TRiseSetBody::Sun, day),
                                  At(TRiseSetBody::Sun, day + 1)};
    try {
      int stays = 0;
      const auto t = astro_detail::RiseSetTransitFrom(day, place_.Latitude, place_.Longitude, c, altitude, &stays);
      return {TAltitudeCrossings{t.Rise, t.Set, t.Transit, stays}, stays};
    } catch (const EMathError&) {
      const Extended highest = 90 - std::fabs(place_.Latitude - c[1].Declination);
      const Extended lowest = std::fabs(place_.Latitude + c[1].Declination) - 90;
      return {std::nullopt, lowest > altitude ? 1 : highest < altitude ? -1 : 0};
    }
  }

  // NextPhase(phase, t): the answer for an earlier t holds for every t up
  // to that answer, which the days of a month mostly ask.
  TDateTime Next(TMoonPhase phase, TDateTime t) {
    TNextPhase& last = next_[static_cast<std::size_t>(phase)];
    if (!(last.Asked <= t && t <= last.Answer)) last = {t, NextPhase(phase, t)};
    return last.Answer;
  }

private:
  struct TNextPhase {
    TDateTime Asked = 1, Answer = 0;
  };
  TCalendarPlace place_;
  std::array<TNextPhase, 4> next_{};
  std::map<int, TCelestialCoord> sun_, moon_;
  std::map<int, std::optional<astro_detail::TRiseSetTimes>> moon_days_;
};

namespace {

TDayEvent MoonEventOnDay(TLunarCalendar::TPositions& days, TEventField event, const TCalendarZone& zone,
                         TDateTime local_date, const TUtDays& ut) {
  std::vector<TDateTime> candidates;
  for (int d = ut.First; d <= ut.Last; ++d)
    if (const auto& times = days.Moon(d)) candidates.push_back((*times).*event);
  return FirstOnDay(std::move(candidates), zone, local_date);
}

TSunAtAltitude SunOnDay(TLunarCalendar::TPositions& days, Extended altitude, const TCalendarZone& zone,
                        TDateTime local_date, const TUtDays& ut, TDateTime noon_universal) {
  std::vector<TDateTime> rises, sets, transits;
  int stays_at_noon = 0;
  for (int d = ut.First; d <= ut.Last; ++d) {
    const auto sun = days.Sun(d, altitude);
    if (d == static_cast<int>(std::floor(noon_universal))) stays_at_noon = sun.Stays;
    if (!sun.Crossings) continue;
    const TAltitudeCrossings& c = *sun.Crossings;
    transits.push_back(c.Transit);
    if (c.Stays == 0) {
      rises.push_back(c.Rise);
      sets.push_back(c.Set);
    }
  }
  TSunAtAltitude result;
  result.Rise = FirstOnDay(std::move(rises), zone, local_date);
  result.Set = FirstOnDay(std::move(sets), zone, local_date);
  result.Transit = FirstOnDay(std::move(transits), zone, local_date);
  if (!result.Rise && !result.Set && stays_at_noon != 0)
    result.Stays = stays_at_noon > 0 ? TSunStays::UpAllDay : TSunStays::DownAllDay;
  return result;
}

// The lit share from the phase angle, as MoonIllumination has it.
int Percent(Extended phase_angle) { return static_cast<int>(Round((CosDeg(phase_angle) + 1) * 0.5L * 100)); }

std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// As the Moon information window writes its times.
std::string HourMinute(TDateTime local) { return FormatDateTime("hh:nn", local); }

// `one` or `many` ("%1 day", "%1 days") with `n` in it.
std::string Counted(std::int64_t n, const char* one, const char* many) {
  return WithArgs(Translated("NextPhase", n == 1 ? one : many), {std::to_string(n)});
}

// "52° N": `positive` and `negative` are the compass letters, translated.
std::string Degrees(Extended value, const char* positive, const char* negative) {
  const Extended magnitude = std::fabs(value);
  char text[32];
  if (magnitude == std::trunc(magnitude))
    std::snprintf(text, sizeof text, "%d\xC2\xB0 ", static_cast<int>(magnitude));
  else
    std::snprintf(text, sizeof text, "%.2f\xC2\xB0 ", static_cast<double>(magnitude));
  return text + Translated("Compass", value < 0 ? negative : positive);
}

std::string PadRight(const std::string& text, std::size_t width) {
  // Widths count characters, not the bytes of a UTF-8 name.
  std::size_t chars = 0;
  for (const unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars >= width ? text : text + std::string(width - chars, ' ');
}

// The principal phases in their order, with their names: in the day's
// lines and the reminder; in the day's cell of the window, which is narrow
// and may take shorter ones; in the printed month's cells (English only).
struct TPhaseNames {
  TMoonPhase Phase;
  const char* Name;
  const char* CellName;
  const char* ShortName;
};
constexpr std::array<TPhaseNames, 4> kPhases = {{
    {TMoonPhase::NewMoon, QT_TRANSLATE_NOOP("LunarCalendar", "New moon"),
     QT_TRANSLATE_NOOP("LunarCalendarCell", "New moon"), "New"},
    {TMoonPhase::FirstQuarter, QT_TRANSLATE_NOOP("LunarCalendar", "First quarter"),
     QT_TRANSLATE_NOOP("LunarCalendarCell", "First quarter"), "First q"},
    {TMoonPhase::FullMoon, QT_TRANSLATE_NOOP("LunarCalendar", "Full moon"),
     QT_TRANSLATE_NOOP("LunarCalendarCell", "Full moon"), "Full"},
    {TMoonPhase::LastQuarter, QT_TRANSLATE_NOOP("LunarCalendar", "Last quarter"),
     QT_TRANSLATE_NOOP("LunarCalendarCell", "Last quarter"), "Last q"},
}};

constexpr bool InPhaseOrder() {
  for (std::size_t i = 0; i < kPhases.size(); ++i)
    if (static_cast<std::size_t>(kPhases[i].Phase) != i) return false;
  return true;
}
static_assert(InPhaseOrder(), "kPhases is indexed by the phase");

const TPhaseNames& NamesOf(TMoonPhase phase) { return kPhases.at(static_cast<std::size_t>(phase)); }

}  // namespace

TCalendarZone SystemCalendarZone() {
  TCalendarZone zone;
  zone.BiasAt = [](TDateTime universal) { return GetTimeZoneInformationAt(UnixSeconds(universal)).Bias; };
  zone.Name = SystemZoneName();
  if (zone.Name.empty()) zone.Name = Translated("LunarCalendar", "this computer's time zone");
  return zone;
}

int LocaleFirstDayOfWeek() {
#ifdef _WIN32
  wchar_t text[4] = {};
  // 0 is Monday there.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, text, 4) > 0 && text[0] >= L'0' &&
      text[0] <= L'6')
    return (text[0] - L'0' + 1) % 7;
  return 1;
#else
  // glibc: the week starts on day first_weekday (1-based) counted from the
  // date week_1stday, a YYYYMMDD number whose weekday says what day 1 is.
  const int first = static_cast<unsigned char>(*nl_langinfo(_NL_TIME_FIRST_WEEKDAY));
  const auto origin = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo(_NL_TIME_WEEK_1STDAY)));
  int origin_weekday = 0;  // 19971130, a Sunday, in almost every locale
  try {
    origin_weekday = DayOfWeek(EncodeDate(static_cast<int>(origin / 10000), static_cast<int>(origin / 100 % 100),
                                          static_cast<int>(origin % 100))) -
                     1;
  } catch (const EConvertError&) {
  }
  if (first < 1 || first > 7) return origin_weekday;
  return (origin_weekday + first - 1) % 7;
#endif
}

const char* PhaseName(TMoonPhase phase) { return NamesOf(phase).Name; }

std::vector<std::vector<int>> TCalendarMonth::Weeks() const {
  std::vector<std::vector<int>> weeks;
  const int cells = LeadingBlanks + static_cast<int>(Days.size());
  for (int start = 0; start < cells; start += 7) {
    std::vector<int> week(7, -1);
    for (int i = 0; i < 7; ++i) {
      const int day = start + i - LeadingBlanks;
      if (day >= 0 && day < static_cast<int>(Days.size())) week[static_cast<std::size_t>(i)] = day;
    }
    weeks.push_back(std::move(week));
  }
  return weeks;
}

TLunarCalendar::TLunarCalendar(const TCalendarPlace& place, TCalendarZone zone)
    : place_(place), zone_(std::move(zone)), positions_(std::make_unique<TPositions>(place)) {}

TLunarCalendar::~TLunarCalendar() = default;

TCalendarMonth ComputeMonth(int year, int month, const TCalendarPlace& place, const TCalendarZone& zone,
                            int first_day_of_week) {
  return TLunarCalendar(place, zone).Month(year, month, first_day_of_week);
}

TCalendarDayDetails ComputeDay(int year, int month, int day, const TCalendarPlace& place, const TCalendarZone& zone) {
  return TLunarCalendar(place, zone).Day(year, month, day);
}

TCalendarMonth TLunarCalendar::Month(int year, int month, int first_day_of_week) {
  const TCalendarZone& zone = zone_;
  if (year < 1583 || year > 9999 || month < 1 || month > 12) throw EConvertError("No such month for the calendar");
  TCalendarMonth result;
  result.Year = year;
  result.Month = month;
  result.FirstDayOfWeek = ((first_day_of_week % 7) + 7) % 7;
  const TDateTime first = EncodeDate(year, month, 1);
  const TDateTime next =
      month == 12 ? (year == 9999 ? first + 31 : EncodeDate(year + 1, 1, 1)) : EncodeDate(year, month + 1, 1);
  const int days = static_cast<int>(Round(next - first));
  result.LeadingBlanks = ((DayOfWeek(first) - 1) - result.FirstDayOfWeek + 7) % 7;

  for (int i = 0; i < days; ++i) {
    TCalendarDay day;
    day.Day = i + 1;
    day.LocalDate = first + i;
    const TDateTime noon = ToUniversal(zone, day.LocalDate + 0.5);
    const Extended angle = MoonPhaseAngle(noon);
    day.NoonPhaseAngle = NormalizeDegrees(angle);
    day.NoonPercent = Percent(angle);
    const TUtDays ut = UtDaysOf(ToUniversal(zone, day.LocalDate), ToUniversal(zone, day.LocalDate + 1));
    day.MoonRise = MoonEventOnDay(*positions_, &astro_detail::TRiseSetTimes::Rise, zone, day.LocalDate, ut);
    day.MoonSet = MoonEventOnDay(*positions_, &astro_detail::TRiseSetTimes::Set, zone, day.LocalDate, ut);
    result.Days.push_back(std::move(day));
  }

  // Every phase instant within a day of the month's edges, kept when its
  // local time falls in the month.
  const TDateTime from = ToUniversal(zone, first) - 2;
  const TDateTime to = ToUniversal(zone, next) + 2;
  for (const TPhaseNames& names : kPhases) {
    const TMoonPhase phase = names.Phase;
    for (TDateTime t = NextPhase(phase, from); t < to; t = NextPhase(phase, t + 1)) {
      const TDateTime local = ToLocal(zone, t);
      if (local < first || local >= next) continue;
      const TPrincipalPhase p{phase, t, local};
      result.Phases.push_back(p);
      result.Days[static_cast<std::size_t>(std::floor(local - first))].Phases.push_back(p);
    }
  }
  const auto by_time = [](const TPrincipalPhase& a, const TPrincipalPhase& b) { return a.Universal < b.Universal; };
  std::sort(result.Phases.begin(), result.Phases.end(), by_time);
  for (TCalendarDay& day : result.Days) std::sort(day.Phases.begin(), day.Phases.end(), by_time);
  return result;
}

TCalendarDayDetails TLunarCalendar::Day(int year, int month, int day) {
  const TCalendarZone& zone = zone_;
  TCalendarDayDetails d;
  d.LocalDate = EncodeDate(year, month, day);
  const TDateTime start = ToUniversal(zone, d.LocalDate);
  const TDateTime end = ToUniversal(zone, d.LocalDate + 1);
  const TDateTime noon = ToUniversal(zone, d.LocalDate + 0.5);
  const TUtDays ut = UtDaysOf(start, end);

  const TSunAtAltitude sun = SunOnDay(*positions_, -0.8333L, zone, d.LocalDate, ut, noon);
  d.SunRise = sun.Rise;
  d.SunSet = sun.Set;
  d.SunTransit = sun.Transit;
  d.Sun = sun.Stays;
  const auto twilight = [&](Extended altitude) {
    const TSunAtAltitude s = SunOnDay(*positions_, altitude, zone, d.LocalDate, ut, noon);
    return TTwilight{s.Rise, s.Set};
  };
  d.Civil = twilight(-6);
  d.Nautical = twilight(-12);
  d.Astronomical = twilight(-18);

  // The sun is up from its rise to its set; a day with only one of them
  // counts from midnight or to the next.
  const TDateTime day_start = d.LocalDate, day_end = d.LocalDate + 1;
  if (d.Sun == TSunStays::UpAllDay)
    d.DayLengthHours = 24;
  else if (d.Sun == TSunStays::DownAllDay || (!d.SunRise && !d.SunSet))
    d.DayLengthHours = 0;
  else if (d.SunRise && d.SunSet && *d.SunRise < *d.SunSet)
    d.DayLengthHours = (*d.SunSet - *d.SunRise) * 24;
  else  // up at midnight at one end of the day or both
    d.DayLengthHours = ((d.SunSet ? *d.SunSet - day_start : 0) + (d.SunRise ? day_end - *d.SunRise : 0)) * 24;
  // Local days of 23 or 25 hours.
  d.DayLengthHours = std::min<Extended>(d.DayLengthHours, (end - start) * 24);

  using astro_detail::TRiseSetTimes;
  d.MoonRise = MoonEventOnDay(*positions_, &TRiseSetTimes::Rise, zone, d.LocalDate, ut);
  d.MoonTransit = MoonEventOnDay(*positions_, &TRiseSetTimes::Transit, zone, d.LocalDate, ut);
  d.MoonSet = MoonEventOnDay(*positions_, &TRiseSetTimes::Set, zone, d.LocalDate, ut);

  d.MidnightUniversal = start;
  d.NextPhaseFrom = start;
  d.MidnightPercent = Percent(MoonPhaseAngle(start));
  d.MidnightAge = MoonAge(start);
  bool found = false;
  for (const TPhaseNames& names : kPhases) {
    const TMoonPhase phase = names.Phase;
    const TDateTime t = positions_->Next(phase, start);
    if (!found || t < d.NextPhase.Universal) d.NextPhase = {phase, t, ToLocal(zone, t)};
    found = true;
  }
  return d;
}

void CountNextPhaseFromNow(TCalendarDayDetails& d, TDateTime local_now, const TCalendarZone& zone) {
  if (std::floor(local_now) != d.LocalDate) return;
  const TDateTime universal_now = ToUniversal(zone, local_now);
  d.NextPhaseFrom = universal_now;
  bool found = false;
  for (const TPhaseNames& names : kPhases) {
    const TMoonPhase phase = names.Phase;
    const TDateTime t = NextPhase(phase, universal_now);
    if (!found || t < d.NextPhase.Universal) d.NextPhase = {phase, t, ToLocal(zone, t)};
    found = true;
  }
}

std::string FormatDayEvent(const TDayEvent& event) { return event ? HourMinute(*event) : kNoEvent; }

std::string PhaseCellText(const TPrincipalPhase& phase) {
  return Translated("LunarCalendarCell", NamesOf(phase.Phase).CellName) + " " + HourMinute(phase.Local);
}

std::string NextPhaseText(const TPrincipalPhase& phase, TDateTime from) {
  // Whole seconds first, so 25 hours do not read as 24 h 59 min.
  const std::int64_t minutes = std::max<std::int64_t>(0, Round((phase.Universal - from) * 86400) / 60);
  const std::int64_t days = minutes / 1440, hours = minutes % 1440 / 60;
  // The spans of "Full moon in 3 days 4 hours": a context of their own, as
  // some languages decline them after "in".
  std::string span;
  if (days == 0 && hours == 0)
    span = Counted(minutes, QT_TRANSLATE_NOOP("NextPhase", "%1 minute"), QT_TRANSLATE_NOOP("NextPhase", "%1 minutes"));
  if (days > 0)
    span += Counted(days, QT_TRANSLATE_NOOP("NextPhase", "%1 day"), QT_TRANSLATE_NOOP("NextPhase", "%1 days"));
  if (days > 0 && hours > 0) span += " ";
  if (hours > 0)
    span += Counted(hours, QT_TRANSLATE_NOOP("NextPhase", "%1 hour"), QT_TRANSLATE_NOOP("NextPhase", "%1 hours"));
  return WithArgs(Translated("LunarCalendar", "%1 in %2"), {Translated("LunarCalendar", PhaseName(phase.Phase)), span});
}

std::string DayLengthText(Extended hours) {
  const std::int64_t minutes = Round(hours * 60);
  return WithArgs(Translated("LunarCalendar", "%1 h %2 min"),
                  {std::to_string(minutes / 60), TwoDigits(static_cast<int>(minutes % 60))});
}

std::string PlaceText(const TCalendarPlace& place) {
  // The longitude is kept west-positive; east is what people read.
  return Degrees(place.Latitude, QT_TRANSLATE_NOOP("Compass", "N"), QT_TRANSLATE_NOOP("Compass", "S")) + ", " +
         Degrees(-place.Longitude, QT_TRANSLATE_NOOP("Compass", "E"), QT_TRANSLATE_NOOP("Compass", "W"));
}

std::vector<TDetailLine> DetailLines(const TCalendarDayDetails& d) {
  const auto sun_event = [&](const TDayEvent& e) {
    if (d.Sun == TSunStays::UpAllDay) return Translated("LunarCalendar", "sun up all day");
    if (d.Sun == TSunStays::DownAllDay) return Translated("LunarCalendar", "sun down all day");
    return FormatDayEvent(e);
  };
  char lit[16], age[32];
  std::snprintf(lit, sizeof lit, "%d%%", d.MidnightPercent);
  std::snprintf(age, sizeof age, "%.1f", static_cast<double>(d.MidnightAge));
  return {
      {Translated("LunarCalendar", "Astronomical dawn"), FormatDayEvent(d.Astronomical.Dawn)},
      {Translated("LunarCalendar", "Nautical dawn"), FormatDayEvent(d.Nautical.Dawn)},
      {Translated("LunarCalendar", "Civil dawn"), FormatDayEvent(d.Civil.Dawn)},
      {Translated("LunarCalendar", "Sun rise"), sun_event(d.SunRise)},
      {Translated("LunarCalendar", "Sun transit"), FormatDayEvent(d.SunTransit)},
      {Translated("LunarCalendar", "Sun set"), sun_event(d.SunSet)},
      {Translated("LunarCalendar", "Civil dusk"), FormatDayEvent(d.Civil.Dusk)},
      {Translated("LunarCalendar", "Nautical dusk"), FormatDayEvent(d.Nautical.Dusk)},
      {Translated("LunarCalendar", "Astronomical dusk"), FormatDayEvent(d.Astronomical.Dusk)},
      {Translated("LunarCalendar", "Day length"), DayLengthText(d.DayLengthHours)},
      {Translated("LunarCalendar", "Moon rise"), FormatDayEvent(d.MoonRise)},
      {Translated("LunarCalendar", "Moon transit"), FormatDayEvent(d.MoonTransit)},
      {Translated("LunarCalendar", "Moon set"), FormatDayEvent(d.MoonSet)},
      {Translated("LunarCalendar", "Lit at midnight"), lit},
      {Translated("LunarCalendar", "Age at midnight"), WithArgs(Translated("LunarCalendar", "%1 days"), {age})},
      {Translated("LunarCalendar", "Next phase"), NextPhaseText(d.NextPhase, d.NextPhaseFrom)},
  };
}

std::string MonthText(const TCalendarMonth& month, const TCalendarPlace& place, const TCalendarZone& zone,
                      TDateTime today, const TFormatSettings& settings) {
  constexpr std::size_t kCell = 11;
  std::string out = settings.LongMonthNames[static_cast<std::size_t>(month.Month - 1)] + " " +
                    std::to_string(month.Year) + ", " + PlaceText(place) + ", times local (" + zone.Name + ")\n";
  std::string header;
  for (int i = 0; i < 7; ++i)
    header += PadRight(settings.ShortDayNames[static_cast<std::size_t>((month.FirstDayOfWeek + i) % 7)], kCell);
  while (!header.empty() && header.back() == ' ') header.pop_back();
  out += header + "\n";
  for (const std::vector<int>& week : month.Weeks()) {
    std::array<std::string, 5> lines;
    for (const int index : week) {
      std::array<std::string, 5> cell;
      if (index >= 0) {
        const TCalendarDay& day = month.Days[static_cast<std::size_t>(index)];
        cell[0] = std::to_string(day.Day) + (day.LocalDate == today ? " today" : "");
        cell[1] = std::to_string(day.NoonPercent) + "%";
        cell[2] = "R " + FormatDayEvent(day.MoonRise);
        cell[3] = "S " + FormatDayEvent(day.MoonSet);
        if (!day.Phases.empty())
          cell[4] =
              std::string(NamesOf(day.Phases.front().Phase).ShortName) + " " + HourMinute(day.Phases.front().Local);
      }
      for (std::size_t l = 0; l < lines.size(); ++l) lines[l] += PadRight(cell[l], kCell);
    }
    for (std::string& line : lines) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
  }
  out += "Phases:";
  if (month.Phases.empty()) out += " none";
  out += "\n";
  for (const TPrincipalPhase& p : month.Phases) {
    int y = 0, m = 0, d = 0;
    DecodeDate(p.Local, y, m, d);
    out += "  " + std::string(PhaseName(p.Phase)) + " " + std::to_string(d) + " " +
           settings.LongMonthNames[static_cast<std::size_t>(m - 1)] + " " + HourMinute(p.Local) + "\n";
  }
  return out;
}

std::string DayText(const TCalendarDayDetails& details, const TCalendarZone& zone, const TFormatSettings& settings) {
  const TDateTimeParts parts = DecodeDateTime(details.LocalDate);
  std::string out =
      settings.LongDayNames[static_cast<std::size_t>(parts.DayOfWeek - 1)] + " " + std::to_string(parts.Day) + " " +
      settings.LongMonthNames[static_cast<std::size_t>(parts.Month - 1)] + " " + std::to_string(parts.Year);
  out = WithArgs(Translated("LunarCalendar", "%1, times local (%2)"), {out, zone.Name}) + "\n";
  for (const TDetailLine& line : DetailLines(details)) out += line.Caption + ": " + line.Value + "\n";
  return out;
}
