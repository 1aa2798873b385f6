// The texts of the More Data window: seasons of the year, sun and moon rise,
// transit and set for a place, the next perigee and apogee, and the next
// solar and lunar eclipse with its kind. The window and `orvale more` both
// show what this model holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "astro/eclipse.h"
#include "platform/sysutils.h"

// The result rows in window order.
enum class TMoreDataRow : std::uint8_t {
  Spring,
  Summer,
  Autumn,
  Winter,
  SunRise,
  SunTransit,
  SunSet,
  MoonRise,
  MoonTransit,
  MoonSet,
  Perigee,
  Apogee,
  MoonEclipse,
  SunEclipse,
};
constexpr std::size_t kMoreDataRowCount = 14;

// Names and caption of one row: the caption label, its text, the value label
// and, for the eclipse rows, the kind label (nullptr otherwise). The value and
// kind labels carry their names as text until the first refresh.
struct TMoreDataRowInfo {
  const char* CaptionName;  // "lbl_spring"
  const char* Caption;      // "Spring Equinox:"
  const char* ValueName;    // "val_spring"
  const char* KindName;     // "typ_suneclipse", or nullptr
};
const TMoreDataRowInfo& MoreDataRowInfo(TMoreDataRow row);

class TMoreDataModel {
public:
  explicit TMoreDataModel(const TFormatSettings& settings = FormatSettings());

  // One refresh for the local date and time `local` at the place (latitude
  // in whole degrees north, longitude in whole degrees WEST). bias_minutes is
  // what to add to local time to get UTC. Rise, transit and set errors show
  // "---" in that body's three labels; an error of the seasons, the perigee
  // and apogee or the eclipse searches leaves the refresh at that point and
  // propagates, the labels not yet written keeping their texts.
  void Refresh(TDateTime local, std::int32_t bias_minutes, int latitude, int longitude);

  const std::string& Value(TMoreDataRow row) const { return values_[Index(row)]; }
  // The kind label of an eclipse row; empty for the other rows.
  const std::string& Kind(TMoreDataRow row) const { return kinds_[Index(row)]; }
  // "Caption: value", with " kind" after the value on the eclipse rows.
  std::string Line(TMoreDataRow row) const;

private:
  static std::size_t Index(TMoreDataRow row) { return static_cast<std::size_t>(row); }
  void SetValue(TMoreDataRow row, TDateTime t);

  TFormatSettings settings_;
  std::array<std::string, kMoreDataRowCount> values_;
  std::array<std::string, kMoreDataRowCount> kinds_;
};

// The kind texts, or nullptr for a kind that the search for that body does
// not give (the label then keeps its text).
const char* SunEclipseKindText(TEclipseKind kind);
const char* MoonEclipseKindText(TEclipseKind kind);
