#include "moonui/more_data_model.h"

#include <cmath>
#include <exception>
#include <optional>

#include "astro/apsis.h"
#include "astro/events_detail.h"
#include "astro/risesettransit.h"
#include "astro/seasons.h"
#include "moonui/timeformat.h"
#include "platform/texts.h"

namespace {

constexpr std::array<TMoreDataRowInfo, kMoreDataRowCount> kRows = {{
    {"lbl_spring", "Spring Equinox:", "val_spring", nullptr},
    {"lbl_summer", "Summer Solstice:", "val_summer", nullptr},
    {"lbl_autumn", "Autumn Equinox:", "val_autumn", nullptr},
    {"lbl_winter", "Winter Solstice:", "val_winter", nullptr},
    {"lbl_sunrise", "Sun rise:", "val_sunrise", nullptr},
    {"lbl_suntransit", "Sun transit:", "val_suntransit", nullptr},
    {"lbl_sunset", "Sun set:", "val_sunset", nullptr},
    {"lbl_moonrise", "Moon rise:", "val_moonrise", nullptr},
    {"lbl_moontransit", "Moon transit:", "val_moontransit", nullptr},
    {"lbl_moonset", "Moon set:", "val_moonset", nullptr},
    {"lbl_perigee", "Next perigee:", "val_perigee", nullptr},
    {"lbl_apogee", "Next apogee:", "val_apogee", nullptr},
    {"lbl_mooneclipse", "Next moon eclipse:", "val_mooneclipse", "typ_mooneclipse"},
    {"lbl_suneclipse", "Next sun eclipse:", "val_suneclipse", "typ_suneclipse"},
}};

constexpr const char* kNoEvent = "---";

// Rise, set and transit of one body on the day and its two neighbours, each
// day computed once and only when asked for: the same results and errors as
// calling the operation of each event for each of those days.
class TBodyDays {
public:
  TBodyDays(TRiseSetBody body, TDateTime day, int latitude, int longitude)
      : body_(body), day_(day), latitude_(latitude), longitude_(longitude) {}

  const astro_detail::TRiseSetTimes& Times(int offset) {
    std::optional<astro_detail::TRiseSetTimes>& times = times_[static_cast<std::size_t>(offset + 1)];
    if (!times) times = astro_detail::RiseSetTransitTimes(body_, day_ + offset, latitude_, longitude_);
    return *times;
  }

private:
  TRiseSetBody body_;
  TDateTime day_;
  int latitude_, longitude_;
  std::optional<astro_detail::TRiseSetTimes> times_[3];
};

using TEventField = TDateTime astro_detail::TRiseSetTimes::*;

struct TBodyEvent {
  TEventField Event;
  TMoreDataRow Row;
};

// The event that falls on the day: the day's own result, else the next
// day's if that one fell before it, else the previous day's if it fell after
// it; nothing when none of them lies on the day.
bool EventOfDay(TBodyDays& days, TEventField event, TDateTime day, TDateTime& result) {
  TDateTime r = days.Times(0).*event;
  if (std::trunc(r) < day) r = days.Times(1).*event;
  if (std::trunc(r) > day) r = days.Times(-1).*event;
  result = r;
  return std::trunc(r) == day;
}

// The first new moon (solar) or full moon (lunar) with an eclipse whose
// instant is at or after now - 28 days; every probe but the first lies 28
// days after the instant just tested, which selects the following lunation.
TEclipseKind FirstEclipseFrom(TDateTime now, bool solar, TDateTime& instant) {
  TDateTime x = now - 56;
  TEclipseKind kind;
  do {
    x += 28;
    kind = NextEclipse(x, solar);
  } while (kind == TEclipseKind::NoEclipse);
  instant = x;
  return kind;
}

}  // namespace

const TMoreDataRowInfo& MoreDataRowInfo(TMoreDataRow row) { return kRows[static_cast<std::size_t>(row)]; }

const char* SunEclipseKindText(TEclipseKind kind) {
  switch (kind) {
    case TEclipseKind::Partial:
      return QT_TRANSLATE_NOOP("MoreData", "Partial");
    case TEclipseKind::Noncentral:
      return QT_TRANSLATE_NOOP("MoreData", "Noncentral");
    case TEclipseKind::Circular:
      return QT_TRANSLATE_NOOP("MoreData", "Circular");
    case TEclipseKind::CircularTotal:
      return QT_TRANSLATE_NOOP("MoreData", "Circular total");
    case TEclipseKind::Total:
      return QT_TRANSLATE_NOOP("MoreData", "Total");
    default:
      return nullptr;
  }
}

const char* MoonEclipseKindText(TEclipseKind kind) {
  switch (kind) {
    case TEclipseKind::Partial:
      return QT_TRANSLATE_NOOP("MoreData", "Partial");
    case TEclipseKind::Total:
      return QT_TRANSLATE_NOOP("MoreData", "Total");
    case TEclipseKind::HalfShadow:
      return QT_TRANSLATE_NOOP("MoreData", "Half shadow");
    default:
      return nullptr;
  }
}

TMoreDataModel::TMoreDataModel(const TFormatSettings& settings) : settings_(settings) {
  for (std::size_t i = 0; i < kMoreDataRowCount; ++i) {
    values_[i] = kRows[i].ValueName;
    if (kRows[i].KindName) kinds_[i] = kRows[i].KindName;
  }
}

std::string TMoreDataModel::Line(TMoreDataRow row) const {
  std::string line = std::string(MoreDataRowInfo(row).Caption) + " " + Value(row);
  if (MoreDataRowInfo(row).KindName) line += " " + Kind(row);
  return line;
}

void TMoreDataModel::SetValue(TMoreDataRow row, TDateTime t) { values_[Index(row)] = FormatEventTime(t, settings_); }

void TMoreDataModel::Refresh(TDateTime local, std::int32_t bias_minutes, int latitude, int longitude) {
  const TDateTime now = local + bias_minutes / 1440.0;
  int year = 0, month = 0, day_of_month = 0;
  DecodeDate(now, year, month, day_of_month);

  SetValue(TMoreDataRow::Spring, SeasonStart(year, TSeason::Spring));
  SetValue(TMoreDataRow::Summer, SeasonStart(year, TSeason::Summer));
  SetValue(TMoreDataRow::Autumn, SeasonStart(year, TSeason::Autumn));
  SetValue(TMoreDataRow::Winter, SeasonStart(year, TSeason::Winter));

  SetValue(TMoreDataRow::Perigee, NextPerigee(now));
  SetValue(TMoreDataRow::Apogee, NextApogee(now));

  const TDateTime day = std::trunc(now);
  // One guard per body: any error shows "---" in all three of its labels.
  const auto body_events = [&](TRiseSetBody body, const std::array<TBodyEvent, 3>& events) {
    TBodyDays days(body, day, latitude, longitude);
    try {
      for (const TBodyEvent& e : events) {
        TDateTime r = 0;
        if (EventOfDay(days, e.Event, day, r))
          SetValue(e.Row, r);
        else
          values_[Index(e.Row)] = kNoEvent;
      }
    } catch (const std::exception&) {
      for (const TBodyEvent& e : events) values_[Index(e.Row)] = kNoEvent;
    }
  };
  using astro_detail::TRiseSetTimes;
  body_events(TRiseSetBody::Moon, {{{&TRiseSetTimes::Rise, TMoreDataRow::MoonRise},
                                    {&TRiseSetTimes::Transit, TMoreDataRow::MoonTransit},
                                    {&TRiseSetTimes::Set, TMoreDataRow::MoonSet}}});
  body_events(TRiseSetBody::Sun, {{{&TRiseSetTimes::Rise, TMoreDataRow::SunRise},
                                   {&TRiseSetTimes::Transit, TMoreDataRow::SunTransit},
                                   {&TRiseSetTimes::Set, TMoreDataRow::SunSet}}});

  TDateTime instant = 0;
  TEclipseKind kind = FirstEclipseFrom(now, true, instant);
  SetValue(TMoreDataRow::SunEclipse, instant);
  if (const char* text = SunEclipseKindText(kind))
    kinds_[Index(TMoreDataRow::SunEclipse)] = Translated("MoreData", text);

  kind = FirstEclipseFrom(now, false, instant);
  SetValue(TMoreDataRow::MoonEclipse, instant);
  if (const char* text = MoonEclipseKindText(kind))
    kinds_[Index(TMoreDataRow::MoonEclipse)] = Translated("MoreData", text);
}
