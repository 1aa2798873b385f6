#include "app/getset.h"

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
bool TGetSet::Get(const std::string&) { return false; }
void TGetSet::Set() {}
void TGetSet::GetAndSet(const std::string& selected) {
  Get(selected);
  Set();
}
void TGetSet::SelectionChanged() { ClearDisplay(); }
void TGetSet::ClearDisplay() {
  label_text_.clear();
  set_enabled_ = false;
  time_offset_ = 0;
}
