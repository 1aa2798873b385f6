#include "moonui/moon_info_model.h"

#include <cstdio>

#include "astro/moonage.h"
#include "astro/moonphase.h"
#include "moonui/timeformat.h"
#include "platform/texts.h"

const std::array<TMoonInfoLabelInfo, kMoonInfoLabelCount> kMoonInfoLabels = {{
    {"lbl_julian", "Julian date:", "val_julian"},
    {"lbl_utc", "Universal time:", "val_utc"},
    {"lbl_local", "Local time:", "val_local"},
    {"lbl_age", "Age of the moon:", "val_age"},
    {"lbl_phase", "Moon phase:", "val_phase"},
    {"lbl_moon_distance", "Moon's distance:", "val_moon_distance"},
    {"lbl_moon_subtend", "Moon subtends:", "val_moon_subtend"},
    {"lbl_sun_distance", "Sun's distance:", "val_sun_distance"},
    {"lbl_sun_subtend", "Sun subtends:", "val_sun_subtend"},
    {"lbl_lastnew", "Last new moon:", "val_newmoon"},
    {"lbl_firstquart", "First quarter:", "val_firstquart"},
    {"lbl_full", "Full moon:", "val_full"},
    {"lbl_lastquart", "Last quarter:", "val_lastquart"},
    {"lbl_nextnew", "New new moon:", "val_nextnew"},
    {"lbl_lastlunation", "Lunation:", "val_lastlunation"},
    {"lbl_nextlunation", "Lunation:", "val_nextlunation"},
}};

namespace {

// The earth radius of the moon's distance line (not 6378.14).
constexpr Extended kEarthRadius = 6378.15L;

}  // namespace

std::string FormatFixed(Extended x, int decimals, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*Lf", width, decimals, x);
  return buf;
}

std::string FormatJulianDate(Extended jd) { return FormatFixed(jd, 5, 12); }

std::string FormatMoonDistance(Extended kilometres) {
  return WithArgs(Translated("MoonInfo", "%1 kilometres, %2 earth radii."),
                  {std::to_string(Round(kilometres)), FormatFixed(kilometres / kEarthRadius, 1, 4)});
}

std::string FormatSunDistance(Extended astronomicalUnits) {
  return WithArgs(Translated("MoonInfo", "%1 kilometres, %2 astronomical units."),
                  {std::to_string(Round(astronomicalUnits * AstronomicalUnit)), FormatFixed(astronomicalUnits, 3, 6)});
}

std::string FormatMoonAge(Extended days) {
  // Whole days, then the hour and minute of the rest read as a time of day
  // rounded to milliseconds. The days are counted after that rounding, so
  // 9.9999999999 days reads 10 days, 0 hours, not 9 days, 0 hours.
  const std::int64_t ms = Round(days * MSecsPerDay);
  const std::int64_t msPerDay = static_cast<std::int64_t>(MSecsPerDay);
  const std::int64_t rest = ms % msPerDay;
  return WithArgs(Translated("MoonInfo", "%1 days, %2 hours, %3 minutes."),
                  {std::to_string(ms / msPerDay), std::to_string(rest / 3600000), std::to_string(rest / 60000 % 60)});
}

int IlluminatedPercent(Extended fraction) { return static_cast<int>(Round(fraction * 100.0L)); }

std::string FormatPhase(int percent) {
  return WithArgs(Translated("MoonInfo", "%1% (0% = New, 100% = Full)"), {std::to_string(percent)});
}

std::string FormatSubtend(Extended arcseconds) { return FormatFixed(arcseconds / 3600, 4, 6); }

TMoonInfoTick TMoonInfoModel::Create(TDateTime now, std::int32_t bias, const TFormatSettings& settings) {
  fastModeStart_ = now;
  TMoonInfoTick first = Tick(now, bias, settings);
  lastPercent_ = kNoPercentDrawn;
  return first;
}

void TMoonInfoModel::ToggleFastMode(TDateTime now) {
  fast_ = !fast_;
  fastModeStart_ = now;
}

TMoonInfoTick TMoonInfoModel::Tick(TDateTime now, std::int32_t bias, const TFormatSettings& settings) {
  TMoonInfoTick out;
  auto set = [&out](TMoonInfoLabel label, std::string text) {
    out.Values[static_cast<std::size_t>(label)] = std::move(text);
  };

  // Fast mode: one simulated hour per real second, plus the second itself.
  TDateTime t = now;
  if (fast_) {
    // The real seconds on whole milliseconds, the clock's own resolution:
    // times 3600 the rounding of two TDateTimes would reach milliseconds and
    // show a simulated second too few.
    const std::int64_t elapsed_ms = Round(static_cast<long double>(now - fastModeStart_) * MSecsPerDay);
    t = now + static_cast<double>(elapsed_ms) * 3600.0 / MSecsPerDay;
    set(TMoonInfoLabel::Local, "");
  } else {
    set(TMoonInfoLabel::Local, FormatClockTime(t, settings));
  }
  t = t + bias / 1440.0;
  out.Universal = t;
  set(TMoonInfoLabel::Utc, FormatClockTime(t, settings));
  set(TMoonInfoLabel::Julian, FormatJulianDate(JulianDay(t)));

  // The quarters and the full moon of the lunation that began at the last
  // new moon, even where they already lie in the past.
  const TDateTime lastNew = PreviousPhase(TMoonPhase::NewMoon, t);
  set(TMoonInfoLabel::LastNew, FormatEventTime(lastNew, settings));
  set(TMoonInfoLabel::FirstQuarter, FormatEventTime(NextPhase(TMoonPhase::FirstQuarter, lastNew), settings));
  set(TMoonInfoLabel::Full, FormatEventTime(NextPhase(TMoonPhase::FullMoon, lastNew), settings));
  set(TMoonInfoLabel::LastQuarter, FormatEventTime(NextPhase(TMoonPhase::LastQuarter, lastNew), settings));
  set(TMoonInfoLabel::NextNew, FormatEventTime(NextPhase(TMoonPhase::NewMoon, t), settings));

  const std::int32_t lunation = LunationNumber(lastNew + 1.0);
  set(TMoonInfoLabel::LastLunation, std::to_string(lunation));
  set(TMoonInfoLabel::NextLunation, std::to_string(static_cast<std::int64_t>(lunation) + 1));

  set(TMoonInfoLabel::MoonDistance, FormatMoonDistance(MoonDistance(t)));
  set(TMoonInfoLabel::SunDistance, FormatSunDistance(SunDistance(t)));
  set(TMoonInfoLabel::Age, FormatMoonAge(MoonAge(t)));
  out.Percent = IlluminatedPercent(MoonIllumination(t));
  set(TMoonInfoLabel::Phase, FormatPhase(out.Percent));
  set(TMoonInfoLabel::MoonSubtend, FormatSubtend(MoonDiameter(t)));
  set(TMoonInfoLabel::SunSubtend, FormatSubtend(SunDiameter(t)));

  if (out.Percent != lastPercent_) {
    out.Redraw = true;
    lastPercent_ = out.Percent;
  }
  return out;
}
