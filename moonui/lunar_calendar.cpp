#include "moonui/lunar_calendar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "astro/events_detail.h"
#include "astro/moonage.h"
#include "astro/risesetbetween.h"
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

// The bias is what local time lacks to universal time, so it is subtracted here: with a bias of
// -120, 22:30 universal becomes 00:30 on the next local day.
TDateTime ToLocal(const TCalendarZone& zone, TDateTime universal) {
  return universal - zone.BiasAt(universal) / 1440.0;
}

// The universal instant of a local time; across a change of the zone's
// offset the second guess settles it.
TDateTime ToUniversal(const TCalendarZone& zone, TDateTime local) {
  // The first guess looks up the bias as if the local time were universal. Say the bias goes from
  // -60 to -120 at 01:00 universal: local 01:30 first gets -120 and lands on 23:30 the day before,
  // where the bias is -60, so the second step gives the right 00:30.
  TDateTime u = local + zone.BiasAt(local) / 1440.0;
  u = local + zone.BiasAt(u) / 1440.0;
  return u;
}

// The first universal instant whose local date is `local_date` or later:
// the day's midnight, or, where the clocks jumped over that midnight (or the
// whole date), the instant of the jump. A skipped date starts where the next
// one does.
TDateTime LocalDayStart(const TCalendarZone& zone, TDateTime local_date) {
  // The offsets in force a day either side cover any jump near midnight.
  std::optional<TDateTime> first;
  TDateTime lowest = 0, highest = 0;
  bool any = false;
  for (const TDateTime probe : {local_date - 1, local_date, local_date + 1}) {
    const std::int32_t bias = zone.BiasAt(probe);
    const TDateTime u = local_date + bias / 1440.0;
    if (zone.BiasAt(u) == bias && (!first || u < *first)) first = u;
    lowest = any ? std::min(lowest, u) : u;
    highest = any ? std::max(highest, u) : u;
    any = true;
  }
  if (first) return *first;
  // Midnight fell in a jump: the first instant after it, to the millisecond.
  while (highest - lowest > 1e-8) {
    const TDateTime middle = (lowest + highest) / 2;
    (ToLocal(zone, middle) < local_date ? lowest : highest) = middle;
  }
  return highest;
}

// Rounds down on both sides of 1970, where plain division would round towards zero: -1 ms gives -1
// and -1000 ms also gives -1. An instant just before a full second thus keeps the zone rule of the
// second it lies in.
std::int64_t UnixSeconds(TDateTime universal) {
  const std::int64_t ms = DateTimeToUnixMs(universal);
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// The local day as universal instants [Start, End); empty for a skipped date.
struct TLocalDay {
  TDateTime Start, End;
  bool Skipped() const { return !(Start < End); }
};
TLocalDay LocalDay(const TCalendarZone& zone, TDateTime local_date) {
  return {LocalDayStart(zone, local_date), LocalDayStart(zone, local_date + 1)};
}

// The sun's centre and the moon's upper limb as seen from the place.
constexpr TEventAltitude kSunRiseSet{-0.8333L, 1};
constexpr TEventAltitude kMoonRiseSet{-34.0L / 60, 0.7275L};

TSunStays StaysOf(const TEventsBetween& events) {
  return events.Stays > 0 ? TSunStays::UpAllDay : events.Stays < 0 ? TSunStays::DownAllDay : TSunStays::Crosses;
}

}  // namespace

// The positions at 0 h UT of each day, each computed once: a day's events
// take those of the days around it.
class TLunarCalendar::TPositions {
public:
  // The cache keys hold no place, so an object serves one place for its whole life; another place
  // needs another object.
  explicit TPositions(const TCalendarPlace& place) : place_(place) {}

  const TCelestialCoord& At(TRiseSetBody body, int day) {
    auto& cache = body == TRiseSetBody::Sun ? sun_ : moon_;
    auto found = cache.find(day);
    if (found != cache.end()) return found->second;
    return cache.emplace(day, astro_detail::RiseSetPosition(body, day)).first->second;
  }

  // The sun's rises and sets at -50', -6, -12 and -18 degrees, or the moon's.
  TEventsBetween Events(TRiseSetBody body, const TEventAltitude& altitude, const TLocalDay& day) {
    return Finder(body, altitude).Between(day.Start, day.End);
  }
  std::vector<TDateTime> Transits(TRiseSetBody body, const TLocalDay& day) {
    return Finder(body, body == TRiseSetBody::Sun ? kSunRiseSet : kMoonRiseSet).TransitsBetween(day.Start, day.End);
  }

  // NextPhase(phase, t): the answer for an earlier t holds for every t up
  // to that answer, which the days of a month mostly ask.
  TDateTime Next(TMoonPhase phase, TDateTime t) {
    // The phase's numeric value is the index, so the four values must run from 0 to 3. An answer
    // is reused only for a time from the one asked up to the answer; an earlier time might have an
    // earlier phase before it and is computed anew.
    TNextPhase& last = next_[static_cast<std::size_t>(phase)];
    if (!(last.Asked <= t && t <= last.Answer)) last = {t, NextPhase(phase, t)};
    return last.Answer;
  }

private:
  TRiseSetFinder& Finder(TRiseSetBody body, const TEventAltitude& altitude) {
    for (TFinder& f : finders_)
      if (f.Body == body && f.Altitude.Fixed == altitude.Fixed) return *f.Finder;
    const TDailyPosition daily = [this, body](int d) -> const TCelestialCoord& { return At(body, d); };
    finders_.push_back(
        {body, altitude, std::make_unique<TRiseSetFinder>(daily, place_.Latitude, place_.Longitude, altitude)});
    return *finders_.back().Finder;
  }
  struct TFinder {
    TRiseSetBody Body;
    TEventAltitude Altitude;
    std::unique_ptr<TRiseSetFinder> Finder;
  };
  std::vector<TFinder> finders_;
  struct TNextPhase {
    TDateTime Asked = 1, Answer = 0;
  };
  TCalendarPlace place_;
  std::array<TNextPhase, 4> next_{};
  std::map<int, TCelestialCoord> sun_, moon_;
};

namespace {

// The first of the day's events, in local time.
TDayEvent FirstLocal(const std::vector<TDateTime>& events, const TCalendarZone& zone) {
  if (events.empty()) return std::nullopt;
  return ToLocal(zone, events.front());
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

// "52° N": `positive` and `negative` are the compass letters, translated.
std::string Degrees(Extended value, const char* positive, const char* negative) {
  // Whole degrees are written without decimals, others with two: 52 gives "52°", 52.5 gives
  // "52.50°". The sign shows only in the letter, and zero takes the positive one.
  const Extended magnitude = std::fabs(value);
  char text[32];
  if (magnitude == std::trunc(magnitude))
    std::snprintf(text, sizeof text, "%d\xC2\xB0 ", static_cast<int>(magnitude));
  else
    std::snprintf(text, sizeof text, "%.2f\xC2\xB0 ", static_cast<double>(magnitude));
  return text + Translated("Compass", value < 0 ? negative : positive);
}

std::string PadRight(const std::string& text, std::size_t width) {
  // By the columns a terminal gives the text: a Japanese weekday is two.
  const std::size_t taken = DisplayWidth(text);
  return taken >= width ? text : text + std::string(width - taken, ' ');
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
  // A zone the system does not have is UTC to the C library: say so.
  zone.Name = UnknownTzZone().empty() ? SystemZoneName() : "UTC";
  if (zone.Name.empty()) zone.Name = Translated("LunarCalendar", "this computer's time zone");
  return zone;
}

int LocaleFirstDayOfWeek() {
#ifdef _WIN32
  // The answer is one digit. Moved to 0 = Sunday, '0' becomes 1 (Monday) and '6' becomes 0; if it
  // cannot be read, Monday is returned.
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
  // For this item glibc puts the number itself in the returned pointer, so it must be converted
  // and not dereferenced.
  const auto origin = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo(_NL_TIME_WEEK_1STDAY)));
  int origin_weekday = 0;  // 19971130, a Sunday, in almost every locale
  try {
    // 19971130 splits into 1997, 11 and 30. DayOfWeek counts from 1 for Sunday, hence the
    // subtraction; a number that is no date leaves Sunday.
    origin_weekday = DayOfWeek(EncodeDate(static_cast<int>(origin / 10000), static_cast<int>(origin / 100 % 100),
                                          static_cast<int>(origin % 100))) -
                     1;
  } catch (const EConvertError&) {
  }
  if (first < 1 || first > 7) return origin_weekday;
  // With a Sunday origin (0) and first day 2 this gives 1, Monday; a Monday origin (1) with first
  // day 1 gives Monday too.
  return (origin_weekday + first - 1) % 7;
#endif
}

const char* PhaseName(TMoonPhase phase) { return NamesOf(phase).Name; }

std::vector<std::vector<int>> TCalendarMonth::Weeks() const {
  std::vector<std::vector<int>> weeks;
  // With 3 blanks and 31 days there are 34 cells, so five rows. The first row holds -1 three times
  // and then 0 to 3; the last ends with index 30 and one -1.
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

// Defined here because the header only declares TPositions, and unique_ptr needs the complete type
// to delete it.
TLunarCalendar::~TLunarCalendar() = default;

// The calendar and its cache are gone after the call; to ask for several months or days, keep a
// TLunarCalendar.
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
    const TLocalDay local = LocalDay(zone, day.LocalDate);
    day.Skipped = local.Skipped();
    if (!day.Skipped) {
      const TDateTime noon = ToUniversal(zone, day.LocalDate + 0.5);
      const Extended angle = MoonPhaseAngle(noon);
      day.NoonPhaseAngle = NormalizeDegrees(angle);
      day.NoonPercent = Percent(angle);
      const TEventsBetween moon = positions_->Events(TRiseSetBody::Moon, kMoonRiseSet, local);
      day.MoonRise = FirstLocal(moon.Rises, zone);
      day.MoonSet = FirstLocal(moon.Sets, zone);
    }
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
  const TLocalDay local = LocalDay(zone, d.LocalDate);
  d.Skipped = local.Skipped();
  const TDateTime start = local.Start;
  if (d.Skipped) {
    d.MidnightUniversal = d.NextPhaseFrom = start;
    return d;
  }

  const TEventsBetween sun = positions_->Events(TRiseSetBody::Sun, kSunRiseSet, local);
  d.SunRise = FirstLocal(sun.Rises, zone);
  d.SunSet = FirstLocal(sun.Sets, zone);
  d.SunTransit = FirstLocal(positions_->Transits(TRiseSetBody::Sun, local), zone);
  d.Sun = StaysOf(sun);
  // The time the sun is up within this local day, from its own rises and sets.
  d.DayLengthHours = sun.DaysAbove * 24;
  const auto twilight = [&](Extended altitude) {
    const TEventsBetween s = positions_->Events(TRiseSetBody::Sun, {altitude, 1}, local);
    return TTwilight{FirstLocal(s.Rises, zone), FirstLocal(s.Sets, zone), StaysOf(s)};
  };
  d.Civil = twilight(-6);
  d.Nautical = twilight(-12);
  d.Astronomical = twilight(-18);

  const TEventsBetween moon = positions_->Events(TRiseSetBody::Moon, kMoonRiseSet, local);
  d.MoonRise = FirstLocal(moon.Rises, zone);
  d.MoonSet = FirstLocal(moon.Sets, zone);
  d.MoonTransit = FirstLocal(positions_->Transits(TRiseSetBody::Moon, local), zone);
  d.Moon = StaysOf(moon);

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
  if (days == 0 && hours == 0) span = TranslatedN("NextPhase", "%n minutes", "%n minute", minutes);
  if (days > 0) span += TranslatedN("NextPhase", "%n days", "%n day", days);
  if (days > 0 && hours > 0) span += " ";
  if (hours > 0) span += TranslatedN("NextPhase", "%n hours", "%n hour", hours);
  return WithArgs(Translated("LunarCalendar", "%1 in %2"), {Translated("LunarCalendar", PhaseName(phase.Phase)), span});
}

std::string DayLengthText(Extended hours) {
  // Rounding to minutes before splitting avoids "15 h 60 min": 15.9999 hours become 960 minutes,
  // "16 h 00 min".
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
  const auto stays = [](TSunStays side, const char* up, const char* down, const TDayEvent& e) {
    if (side == TSunStays::UpAllDay) return Translated("LunarCalendar", up);
    if (side == TSunStays::DownAllDay) return Translated("LunarCalendar", down);
    return FormatDayEvent(e);
  };
  const auto sun_event = [&](const TDayEvent& e) {
    return stays(d.Sun, QT_TRANSLATE_NOOP("LunarCalendar", "sun up all day"),
                 QT_TRANSLATE_NOOP("LunarCalendar", "sun down all day"), e);
  };
  // Above the depression all day: it never gets dark that far; below it
  // all day: that twilight never comes.
  const auto twilight = [&](const TTwilight& t, const TDayEvent& e) {
    return stays(t.Stays, QT_TRANSLATE_NOOP("LunarCalendar", "light all night"),
                 QT_TRANSLATE_NOOP("LunarCalendar", "no twilight"), e);
  };
  const auto moon_event = [&](const TDayEvent& e) {
    return stays(d.Moon, QT_TRANSLATE_NOOP("LunarCalendar", "moon up all day"),
                 QT_TRANSLATE_NOOP("LunarCalendar", "moon down all day"), e);
  };
  char age[32];
  std::snprintf(age, sizeof age, "%.1f", static_cast<double>(d.MidnightAge));
  // As the month's cells write it: "13 %" in German and French.
  const std::string lit = WithArgs(Translated("LunarCalendar", "%1%"), {std::to_string(d.MidnightPercent)});
  std::vector<TDetailLine> lines = {
      {Translated("LunarCalendar", "Astronomical dawn"), twilight(d.Astronomical, d.Astronomical.Dawn)},
      {Translated("LunarCalendar", "Nautical dawn"), twilight(d.Nautical, d.Nautical.Dawn)},
      {Translated("LunarCalendar", "Civil dawn"), twilight(d.Civil, d.Civil.Dawn)},
      {Translated("LunarCalendar", "Sun rise"), sun_event(d.SunRise)},
      {Translated("LunarCalendar", "Sun transit"), FormatDayEvent(d.SunTransit)},
      {Translated("LunarCalendar", "Sun set"), sun_event(d.SunSet)},
      {Translated("LunarCalendar", "Civil dusk"), twilight(d.Civil, d.Civil.Dusk)},
      {Translated("LunarCalendar", "Nautical dusk"), twilight(d.Nautical, d.Nautical.Dusk)},
      {Translated("LunarCalendar", "Astronomical dusk"), twilight(d.Astronomical, d.Astronomical.Dusk)},
      {Translated("LunarCalendar", "Day length"), DayLengthText(d.DayLengthHours)},
      {Translated("LunarCalendar", "Moon rise"), moon_event(d.MoonRise)},
      {Translated("LunarCalendar", "Moon transit"), FormatDayEvent(d.MoonTransit)},
      {Translated("LunarCalendar", "Moon set"), moon_event(d.MoonSet)},
      {Translated("LunarCalendar", "Lit at midnight"), lit},
      {Translated("LunarCalendar", "Age at midnight"), WithArgs(Translated("LunarCalendar", "%1 days"), {age})},
      {Translated("LunarCalendar", "Next phase"), NextPhaseText(d.NextPhase, d.NextPhaseFrom)},
  };
  // A date the clocks jumped over has no events, no midnight and no length.
  if (d.Skipped)
    for (TDetailLine& line : lines) line.Value = kNoEvent;
  return lines;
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
        if (day.Skipped) {
          cell[1] = "skipped";
        } else {
          cell[1] = std::to_string(day.NoonPercent) + "%";
          cell[2] = "R " + FormatDayEvent(day.MoonRise);
          cell[3] = "S " + FormatDayEvent(day.MoonSet);
        }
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
  for (const TPrincipalPhase& p : month.Phases)
    out += "  " + std::string(PhaseName(p.Phase)) + " " + FormatDateTime(settings.DayMonthFormat, p.Local, settings) +
           " " + HourMinute(p.Local) + "\n";
  return out;
}

std::string DayText(const TCalendarDayDetails& details, const TCalendarZone& zone, const TFormatSettings& settings) {
  std::string out = FormatDateTime(settings.LongDateFormat, details.LocalDate, settings);
  out = WithArgs(details.Skipped ? Translated("LunarCalendar", "%1, a date skipped in this time zone (%2)")
                                 : Translated("LunarCalendar", "%1, times local (%2)"),
                 {out, zone.Name}) +
        "\n";
  for (const TDetailLine& line : DetailLines(details)) out += line.Caption + ": " + line.Value + "\n";
  return out;
}
