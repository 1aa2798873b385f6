#include "app/getset.h"

#include <cstdint>

#include "app/serverlist.h"

TTimeSource::~TTimeSource() = default;
TGetSetView::~TGetSetView() = default;
const char* const kSelectHostMessage = "Please select the host!";
const char* const kFetchFailedMessage =
    "Error occured while trying connect to server, it can be coused by:\r"
    "1) You are not connected to the Internet;\r"
    "2) Selected server is busy;\r"
    "3) Selected server does not understand this command.";
const char* const kClockNotSetMessage = "The PC clock was not set:";

TGetSet::TGetSet(TTimeSource& source, TSystemClock& clock, TGetSetView& view)
    : TGetSet(source, clock, view, FormatSettings()) {}
TGetSet::TGetSet(TTimeSource& source, TSystemClock& clock, TGetSetView& view, const TFormatSettings& format)
    : source_(source), clock_(clock), view_(view), format_(format) {}
bool TGetSet::Get(const std::string& selected) {
  if (selected.empty()) {
    view_.ShowInformation(kSelectHostMessage);
    return false;
  }
  std::string server_name, host_name;
  ParseServerItem(selected, server_name, host_name);
  // Everything is worked out before anything is shown, so a failure at any
  // step leaves the display as it was.
  std::string label;
  std::int32_t offset = 0;
  try {
    const TDateTime server_time = source_.FetchLocal(host_name);
    label = DateTimeToStr(server_time, format_);
    const TDateTime now = clock_.Now();
    // Both instants to whole milliseconds first (what the clocks resolve),
    // so a difference of exactly 2.5 s is a tie and goes to the even 2.
    const std::int64_t ms = DateTimeToUnixMs(server_time) - DateTimeToUnixMs(now);
    const std::int64_t seconds = Round(static_cast<long double>(ms) / 1000.0L);
    // An offset of more than 68 years is no clock error a user can mean to
    // correct: the reply was doubtful.
    if (seconds < INT32_MIN || seconds > INT32_MAX) throw Exception("Time offset out of range");
    offset = static_cast<std::int32_t>(seconds);
    label += " (" + std::to_string(offset) + ")";
  } catch (...) {
    view_.ShowWarning(kFetchFailedMessage);
    return false;
  }
  label_text_ = std::move(label);
  time_offset_ = offset;
  set_enabled_ = true;
  view_.OffsetDisplayChanged();
  return true;
}

void TGetSet::Set() {
  if (time_offset_ != 0) {
    try {
      // Date and time of day in one call, from one reading of the clock.
      const TDateTime t = clock_.Now() + static_cast<double>(time_offset_) / 86400.0;
      const TDateTimeParts p = DecodeDateTime(t);
      clock_.SetLocalDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
    } catch (const std::exception& e) {
      // Not set: say why, and keep the offset so the user can try again.
      view_.ShowWarning(std::string(kClockNotSetMessage) + "\r" + e.what());
      return;
    }
    view_.Beep();
  }
  ClearDisplay();
}

void TGetSet::GetAndSet(const std::string& selected) {
  // Only an offset this command has just fetched is applied: after a failed
  // fetch the clock stays as it is, whatever an earlier get left on show.
  if (Get(selected)) Set();
}
void TGetSet::SelectionChanged() { ClearDisplay(); }
void TGetSet::ClearDisplay() {
  label_text_.clear();
  set_enabled_ = false;
  time_offset_ = 0;
  view_.OffsetDisplayChanged();
}
