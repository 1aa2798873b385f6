// The Moon information window without its widgets: the texts of its value
// labels for one tick, and the state that the tick keeps between calls.
// The window calls Tick once a second with the local time and the time-zone
// bias and puts the texts into its labels; the command line prints them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "astro/calendar.h"
#include "platform/sysutils.h"

// The labels in window order.
enum class TMoonInfoLabel : std::uint8_t {
  Julian,
  Utc,
  Local,
  Age,
  Phase,
  MoonDistance,
  MoonSubtend,
  SunDistance,
  SunSubtend,
  LastNew,
  FirstQuarter,
  Full,
  LastQuarter,
  NextNew,
  LastLunation,
  NextLunation,
};
constexpr std::size_t kMoonInfoLabelCount = 16;

struct TMoonInfoLabelInfo {
  const char* CaptionName;  // the caption label's object name
  const char* Caption;
  const char* ValueName;  // the value label's object name
};
// Indexed by TMoonInfoLabel.
extern const std::array<TMoonInfoLabelInfo, kMoonInfoLabelCount> kMoonInfoLabels;

// The illumination percentage last drawn at creation: no percentage takes it.
constexpr int kNoPercentDrawn = 199;

struct TMoonInfoTick {
  std::array<std::string, kMoonInfoLabelCount> Values;  // indexed by TMoonInfoLabel
  TDateTime Universal = 0;                              // the instant of every value
  int Percent = 0;                                      // the rounded illuminated percentage
  // The percentage differs from the one last drawn: the phase picture is to
  // be redrawn for Universal and becomes the program's icon.
  bool Redraw = false;

  const std::string& operator[](TMoonInfoLabel label) const { return Values[static_cast<std::size_t>(label)]; }
};

class TMoonInfoModel {
public:
  // The window's creation: FastModeStart := now, the first tick (compared
  // with a LastPercent of 0, so a 0% moon is not drawn), then LastPercent :=
  // 199 so that the next tick draws in any case.
  TMoonInfoTick Create(TDateTime now, std::int32_t bias, const TFormatSettings& settings = FormatSettings());

  // One tick for the local instant now; bias is the number of minutes that,
  // added to local time, gives universal time.
  TMoonInfoTick Tick(TDateTime now, std::int32_t bias, const TFormatSettings& settings = FormatSettings());

  // "&Fast Mode": toggles it; the simulated clock counts from now, on
  // switching on as on switching off.
  void ToggleFastMode(TDateTime now);

  bool FastMode() const { return fast_; }
  TDateTime FastModeStart() const { return fastModeStart_; }
  int LastPercent() const { return lastPercent_; }

private:
  bool fast_ = false;
  TDateTime fastModeStart_ = 0;
  int lastPercent_ = 0;
};

// The texts of single values, for any figure.
// Julian day in fixed point with 5 decimals, at least 12 characters.
std::string FormatJulianDate(Extended jd);
// "384400 kilometres, 60.3 earth radii."
std::string FormatMoonDistance(Extended kilometres);
// "147102437 kilometres,  0.983 astronomical units."
std::string FormatSunDistance(Extended astronomicalUnits);
// "19 days, 8 hours, 30 minutes."
std::string FormatMoonAge(Extended days);
// The illuminated fraction as a whole percentage, halves to even.
int IlluminatedPercent(Extended fraction);
// "12% (0% = New, 100% = Full)"
std::string FormatPhase(int percent);
// An apparent diameter given in arcseconds, in degrees: "0.4921".
std::string FormatSubtend(Extended arcseconds);
// Rounded to the decimals, blanks in front up to the width.
std::string FormatFixed(Extended x, int decimals, int width);
