// The get-and-set workflow behind the main window's host panel and
// `orvale time`: fetch the time from the selected server, show it with the
// PC clock's offset (whole seconds from a Time Protocol server, milliseconds
// from an SNTP server), set the PC clock by that offset.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/systemclock.h"
#include "platform/sysutils.h"
#include "timekeeping/history.h"
#include "timekeeping/setreport.h"
#include "timekeeping/timesource.h"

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
  // The unattended get-and-set found an offset too large to apply unasked:
  // the display shows it, and `text` says why the clock was not set. The
  // window shows itself before the warning.
  virtual void ShowHeldOffset(const std::string& text) { ShowWarning(text); }
  // The system refused to set the clock: `text` is the warning, `refusal`
  // the refusal's name (ESystemClockError::Name), for a view that offers
  // another way to set it.
  virtual void ShowClockRefusal(const std::string& text, const std::string& refusal) {
    (void)refusal;
    ShowWarning(text);
  }
};

// A get-and-set view that shows nothing: the comparison, the command line
// and the background check report the outcome themselves. The last warning
// (a held offset's too) is kept for whoever wants its reason.
class TSilentGetSetView final : public TGetSetView {
public:
  void ShowInformation(const std::string&) override {}
  void ShowWarning(const std::string& text) override { Warning = text; }
  void Beep() override {}
  void OffsetDisplayChanged() override {}
  std::string Warning;
};

extern const char* const kSelectHostMessage;   // "Please select the host!"
extern const char* const kFetchFailedMessage;  // the four lines, CR between
// First line of the warning when the clock was not set; the system's
// reason follows after a CR.
extern const char* const kClockNotSetMessage;
// The unattended get-and-set's warning when it leaves the offset to the
// user; its lines separated by CR.
extern const char* const kOffsetHeldMessage;

// The largest step, in seconds, that the unattended start-up get-and-set
// makes on its own.
constexpr std::int64_t kUnattendedStepLimit = 1000;

// How a get-and-set came about.
enum class TGetSetMode : std::uint8_t {
  Asked,       // the user's command
  Unattended,  // at start-up, nobody looking
};
// What a get-and-set did.
enum class TGetSetOutcome : std::uint8_t {
  NotFetched,  // the get failed (or nothing was selected): the clock is untouched
  Done,        // fetched and set (or tried to set: a refusal is reported)
  Held,        // fetched, shown, and left for the user to set
};

// A get to run: the server asked, as the list names it and by its host.
struct TGetRequest {
  std::string Server, Host;
  // The workflow's steps of the clock when it was asked for.
  std::uint64_t StepsBefore = 0;
};

// What a get found, before anything is shown: the label's parts and the
// offset of a sound reading, or why it failed.
struct TGetResult {
  TGetRequest Request;
  bool Sound = false;
  TTimeReading Reading;
  std::int64_t OffsetMs = 0;
  std::string TimeText, OffsetPart;
  std::string Failure;
};

class TGetSet {
public:
  // `format` is used for the label's date and time; the process-wide
  // regional settings by default. All references must outlive this object.
  TGetSet(TTimeSource& source, TSystemClock& clock, TGetSetView& view);
  TGetSet(TTimeSource& source, TSystemClock& clock, TGetSetView& view, const TFormatSettings& format);

  // Server minus PC, seconds (an SNTP offset rounded half to even);
  // non-zero only while the display is shown.
  std::int32_t TimeOffset() const;
  // Server minus PC, milliseconds: what Set applies.
  std::int64_t TimeOffsetMs() const { return time_offset_ms_; }
  // The label: DateTimeToStr(server time) + " (" + offset + ")", or empty.
  // The offset in whole seconds for a Time Protocol server ("(3)"), in
  // seconds with three decimals for an SNTP server ("(0.042)", "(-1.250)"),
  // with the format's decimal sign ("(0,042)" in de_DE).
  const std::string& LabelText() const { return label_text_; }
  // The label's two parts: the server's time, and the offset with the
  // space before it (" (3)"); LabelText is the one followed by the other.
  const std::string& TimeText() const { return time_text_; }
  const std::string& OffsetText() const { return offset_text_; }
  // What the last successful get read.
  const TTimeReading& Reading() const { return reading_; }
  // Why the last get failed, as precise as the error can say (the window
  // shows its fixed message, the command line this).
  const std::string& FailureReason() const { return failure_; }

  // Server times before this are impossible: a get that yields one fails,
  // and the unattended get-and-set steps by any amount when the PC clock
  // itself is before it. The program's build date by default.
  void SetBuildDate(TDateTime date) { build_date_ = date; }
  TDateTime BuildDate() const { return build_date_; }
  // "Set Time" and "&Set time" enabled.
  bool SetEnabled() const { return set_enabled_; }

  // Get: `selected` is the text of the server list (empty for none). True
  // when the display now shows a fresh offset. A failure leaves everything
  // as it was and shows the four-line warning.
  bool Get(const std::string& selected);
  // Get from a host as a server entry's host part names it.
  bool GetFromHost(const std::string& host);

  // Get in three steps, so that the fetch can wait on a thread of its own
  // while the window's thread goes on. Ask: the request for the selected
  // server; with none selected, nothing, and the message box says so.
  std::optional<TGetRequest> Ask(const std::string& selected) const;
  // The fetch and every check of its reply; on any thread, any number at
  // once (the source and the clock must allow it): it reads only what does
  // not change after set-up.
  TGetResult Measure(const TGetRequest& request) const;
  // On the workflow's thread: records the get, and shows the result as Get
  // does. A result measured across a step of the clock (one this workflow
  // made, or one ClockStepped told of) is no measurement of the clock as it
  // is now: it counts as failed. True when the display now shows a fresh
  // offset.
  bool Accept(TGetResult result);
  // The clock steps this workflow has made or been told of.
  std::uint64_t Steps() const { return steps_; }
  // Set: applies TimeOffset (if not 0) in one call, beeps, clears the
  // display. If the system refuses, shows the warning with its reason, does
  // not beep and keeps the display so the user can retry.
  void Set();
  // Sets the clock by an offset found elsewhere (the comparison's combined
  // one, server minus PC in milliseconds), by Set's rules: nothing for 0,
  // the time it would set checked against the build date, a refusal shown
  // with its reason. True when the clock was set (or needed nothing).
  bool SetByOffset(std::int64_t offset_ms, const std::string& server);
  // Get, then Set when the get succeeded. After a failed get the clock is
  // not touched; an offset shown from before stays shown. Unattended, an
  // offset of more than kUnattendedStepLimit seconds is not applied (unless
  // the PC clock is before the build date, a dead clock battery): it stays
  // shown, the view's ShowHeldOffset says so, and Set is the user's.
  TGetSetOutcome GetAndSet(const std::string& selected, TGetSetMode mode = TGetSetMode::Asked);
  // Its second half, for a get measured apart (Measure): Accept, then Set
  // by GetAndSet's rules.
  TGetSetOutcome AcceptAndSet(TGetResult result, TGetSetMode mode = TGetSetMode::Asked);
  // What the program run as administrator did with its own get of `host`
  // (Set Time's way where this program may not set the clock): recorded,
  // told and shown as this workflow's own get and set would be. Set: the
  // clock's listeners are told of the step (Stepped), it beeps and the
  // display is cleared. Not set or not fetched: the warning says why, and
  // the display stays.
  void TakeSetReport(const TSetReport& report, const std::string& server, const std::string& host);
  // The user picked another server: clear the display.
  void SelectionChanged();
  // The clock was stepped, by this workflow or any other holder of an
  // offset (the Compare window, the background check): the offset shown is
  // no longer the clock's, so the display is cleared, as after a Set, and
  // one measurement never makes two steps.
  void ClockStepped();

  // Called with a record of every get (sound or failed) and every set that
  // tried to step the clock, for the clock's history; the recorder stamps
  // the time.
  void SetRecorder(std::function<void(THistoryRecord)> recorder) { recorder_ = std::move(recorder); }

private:
  void ClearDisplay();
  std::string WouldSetFault(std::int64_t offset_ms) const;
  bool Apply(std::int64_t offset_ms, const std::string& server, const std::string& host);
  void Record(THistoryRecord record, const std::string& host) const;

  TTimeSource& source_;
  TSystemClock& clock_;
  TGetSetView& view_;
  const TFormatSettings& format_;
  std::int64_t time_offset_ms_ = 0;
  std::string label_text_, time_text_, offset_text_;
  TTimeReading reading_;
  std::string failure_;
  TDateTime build_date_;
  bool set_enabled_ = false;
  std::string server_, host_;  // of the last sound get
  std::uint64_t steps_ = 0;
  std::function<void(THistoryRecord)> recorder_;
};
