// The get-and-set workflow behind the main window's host panel: fetch the
// time from the selected server, show it with the PC clock's offset in whole
// seconds, set the PC clock by that offset.
#pragma once

#include <cstdint>
#include <string>

#include "platform/systemclock.h"
#include "platform/sysutils.h"

// Where the server time comes from: the time protocol client in local mode.
// Raises an Exception (ETcpIpError, ESocketError, ...) for every failed or
// doubtful exchange; a result is only returned for a sound reply.
class TTimeSource {
public:
  virtual ~TTimeSource();
  // The server's time as local time.
  virtual TDateTime FetchLocal(const std::string& host) = 0;
};

// What the workflow shows. Texts separate lines with CR alone, as the
// program's messages always have; a Qt message box needs them as LF.
class TGetSetView {
public:
  virtual ~TGetSetView();
  // Message box, caption "Orvale", information icon, OK.
  virtual void ShowInformation(const std::string& text) = 0;
  // Message box, caption "Orvale", warning icon, OK.
  virtual void ShowWarning(const std::string& text) = 0;
  // The system's default beep.
  virtual void Beep() = 0;
  // The offset display (LabelText, SetEnabled) may have changed: put it
  // into the label, the "Set Time" button and the "&Set time" menu item.
  // Called after every successful get and every clearing.
  virtual void OffsetDisplayChanged() = 0;
};

extern const char* const kSelectHostMessage;   // "Please select the host!"
extern const char* const kFetchFailedMessage;  // the four lines, CR between
// First line of the warning when the clock was not set; the system's
// reason follows after a CR.
extern const char* const kClockNotSetMessage;

class TGetSet {
public:
  // `format` is used for the label's date and time; the process-wide
  // regional settings by default. All references must outlive this object.
  TGetSet(TTimeSource& source, TSystemClock& clock, TGetSetView& view);
  TGetSet(TTimeSource& source, TSystemClock& clock, TGetSetView& view, const TFormatSettings& format);

  // Server minus PC, seconds; non-zero only while the display is shown.
  std::int32_t TimeOffset() const { return time_offset_; }
  // The label: DateTimeToStr(server time) + " (" + offset + ")", or empty.
  const std::string& LabelText() const { return label_text_; }
  // "Set Time" and "&Set time" enabled.
  bool SetEnabled() const { return set_enabled_; }

  // Get: `selected` is the text of the server list (empty for none). True
  // when the display now shows a fresh offset. A failure leaves everything
  // as it was and shows the four-line warning.
  bool Get(const std::string& selected);
  // Set: applies TimeOffset (if not 0) in one call, beeps, clears the
  // display. If the system refuses, shows the warning with its reason, does
  // not beep and keeps the display so the user can retry.
  void Set();
  // Get, then Set when the get succeeded. After a failed get the clock is
  // not touched; an offset shown from before stays shown.
  void GetAndSet(const std::string& selected);
  // The user picked another server: clear the display.
  void SelectionChanged();

private:
  void ClearDisplay();

  TTimeSource& source_;
  TSystemClock& clock_;
  TGetSetView& view_;
  const TFormatSettings& format_;
  std::int32_t time_offset_ = 0;
  std::string label_text_;
  bool set_enabled_ = false;
};
