#include "timekeeping/getset.h"

#include <cstdint>
#include <cstdlib>

#include "net/tcpip.h"
#include "platform/texts.h"
#include "timekeeping/builddate.h"
#include "timekeeping/secondstext.h"
#include "timekeeping/serverlist.h"

TGetSetView::~TGetSetView() = default;
const char* const kSelectHostMessage = QT_TRANSLATE_NOOP("GetSet", "Please select the host!");
const char* const kFetchFailedMessage = QT_TRANSLATE_NOOP("GetSet",
                                                          "Error occured while trying connect to server, it can be "
                                                          "coused by:\r"
                                                          "1) You are not connected to the Internet;\r"
                                                          "2) Selected server is busy;\r"
                                                          "3) Selected server does not understand this command.");
const char* const kClockNotSetMessage = QT_TRANSLATE_NOOP("GetSet", "The PC clock was not set:");
const char* const kOffsetHeldMessage = QT_TRANSLATE_NOOP(
    "GetSet",
    "The PC clock was not set at start-up: the server's time differs from it by more than 1000 seconds.\r"
    "Check the time shown and use \"Set Time\" if it is right.");

namespace {

std::string Reason(const std::exception& error) {
  // The socket layer's code tells refused (10061) from timed out (10060).
  if (const auto* socket_error = dynamic_cast<const ESocketError*>(&error))
    return socket_error->Message() + " (" + std::to_string(socket_error->ErrorCode) + ")";
  return error.what();
}

}  // namespace

TGetSet::TGetSet(TTimeSource& source, TSystemClock& clock, TGetSetView& view)
    : TGetSet(source, clock, view, FormatSettings()) {}
TGetSet::TGetSet(TTimeSource& source, TSystemClock& clock, TGetSetView& view, const TFormatSettings& format)
    : source_(source), clock_(clock), view_(view), format_(format), build_date_(ProgramBuildDate()) {}

std::int32_t TGetSet::TimeOffset() const {
  // Within the 32-bit range by the check of Get.
  return static_cast<std::int32_t>(Round(static_cast<long double>(time_offset_ms_) / 1000.0L));
}

std::optional<TGetRequest> TGetSet::Ask(const std::string& selected) const {
  if (selected.empty()) {
    view_.ShowInformation(Translated("GetSet", kSelectHostMessage));
    return std::nullopt;
  }
  TGetRequest request;
  ParseServerItem(selected, request.Server, request.Host);
  request.StepsBefore = steps_;
  return request;
}

bool TGetSet::Get(const std::string& selected) {
  const std::optional<TGetRequest> request = Ask(selected);
  return request && Accept(Measure(*request));
}

bool TGetSet::GetFromHost(const std::string& host) {
  TGetRequest request;
  request.Host = host;
  request.StepsBefore = steps_;
  return Accept(Measure(request));
}

TGetResult TGetSet::Measure(const TGetRequest& request) const {
  // Everything is worked out before anything is shown, so a failure at any
  // step leaves the display as it was.
  TGetResult result;
  result.Request = request;
  try {
    const TTimeReading reading = source_.Fetch(request.Host, clock_);
    // A time before the program existed is no time a server can mean: a
    // zero or wrapped count, a server with a dead clock.
    if (reading.ServerTime < build_date_)
      throw Exception("The server's time " + DateTimeToStr(reading.ServerTime, format_) +
                      " is earlier than this program's build date " + DateTimeToStr(build_date_, format_));
    std::string offset_text;
    std::int64_t offset_ms = 0;
    if (reading.Measured) {
      // SNTP measured the offset against this clock, to the nanosecond;
      // shown and applied to the millisecond.
      offset_ms = NearestMillisecond(reading.OffsetNs);
      offset_text = SecondsText(reading.OffsetNs, 3, format_);
    } else {
      const TDateTime now = clock_.Now();
      // Both instants to whole milliseconds first (what the clocks resolve),
      // so a difference of exactly 2.5 s is a tie and goes to the even 2.
      const std::int64_t ms = DateTimeToUnixMs(reading.ServerTime) - DateTimeToUnixMs(now);
      offset_ms = Round(static_cast<long double>(ms) / 1000.0L) * 1000;
      offset_text = std::to_string(offset_ms / 1000);
    }
    // An offset of more than 68 years is no clock error a user can mean to
    // correct: the reply was doubtful.
    if (std::llabs(offset_ms / 1000) > INT32_MAX) throw Exception("Time offset out of range");
    if (const std::string fault = WouldSetFault(offset_ms); !fault.empty()) throw Exception(fault);
    result.TimeText = DateTimeToStr(reading.ServerTime, format_);
    result.OffsetPart = " (" + offset_text + ")";
    result.OffsetMs = offset_ms;
    result.Reading = reading;
    result.Sound = true;
  } catch (const std::exception& error) {
    result.Failure = Reason(error);
  } catch (...) {
    result.Failure = "Unknown error";
  }
  return result;
}

bool TGetSet::Accept(TGetResult result) {
  // The offset was measured against the clock before it moved.
  if (result.Sound && result.Request.StepsBefore != steps_) {
    result.Sound = false;
    result.Failure = "The PC clock was set while the server was asked";
  }
  THistoryRecord record;
  record.Server = result.Request.Server;
  const std::string& host = result.Request.Host;
  if (!result.Sound) {
    failure_ = result.Failure;
    record.Outcome = failure_;
    Record(std::move(record), host);
    view_.ShowWarning(Translated("GetSet", kFetchFailedMessage));
    return false;
  }
  const TTimeReading& reading = result.Reading;
  record.OffsetNs = reading.Measured ? reading.OffsetNs : result.OffsetMs * 1'000'000;
  if (reading.Measured) record.DelayNs = reading.DelayNs;
  Record(std::move(record), host);
  failure_.clear();
  server_ = result.Request.Server;
  host_ = host;
  reading_ = reading;
  label_text_ = result.TimeText + result.OffsetPart;
  time_text_ = std::move(result.TimeText);
  offset_text_ = std::move(result.OffsetPart);
  time_offset_ms_ = result.OffsetMs;
  set_enabled_ = true;
  view_.OffsetDisplayChanged();
  return true;
}

void TGetSet::Set() {
  if (time_offset_ms_ != 0 && !Apply(time_offset_ms_, server_, host_)) return;
  ClearDisplay();
}

bool TGetSet::SetByOffset(std::int64_t offset_ms, const std::string& server) {
  if (offset_ms == 0) return true;
  if (const std::string reason = WouldSetFault(offset_ms); !reason.empty()) {
    view_.ShowWarning(Translated("GetSet", kClockNotSetMessage) + "\r" + reason);
    THistoryRecord record;
    record.Event = THistoryEvent::Set;
    record.Server = server;
    record.OffsetNs = offset_ms * 1'000'000;
    record.Outcome = "not set: " + reason;
    Record(std::move(record), {});
    return false;
  }
  return Apply(offset_ms, server, {});
}

std::string TGetSet::WouldSetFault(std::int64_t offset_ms) const {
  // What Set would make of the PC clock must pass the same test as the
  // server's time: an SNTP offset rests on timestamps other than the one
  // shown.
  const TDateTime would_set = clock_.Now() + static_cast<double>(offset_ms) / MSecsPerDay;
  if (would_set >= build_date_) return {};
  return "The time that would be set " + DateTimeToStr(would_set, format_) +
         " is earlier than this program's build date " + DateTimeToStr(build_date_, format_);
}

bool TGetSet::Apply(std::int64_t offset_ms, const std::string& server, const std::string& host) {
  THistoryRecord record;
  record.Event = THistoryEvent::Set;
  record.Server = server;
  record.OffsetNs = offset_ms * 1'000'000;
  try {
    // By the offset, from the clock's own reading: local date fields would
    // land an hour off in the repeated hour of a daylight-saving night.
    clock_.Step(offset_ms * 1'000'000);
  } catch (const std::exception& e) {
    // Not set: say why, and keep the offset so the user can try again.
    record.Outcome = std::string("not set: ") + e.what();
    Record(std::move(record), host);
    const auto* refusal = dynamic_cast<const ESystemClockError*>(&e);
    view_.ShowClockRefusal(Translated("GetSet", kClockNotSetMessage) + "\r" + e.what(),
                           refusal ? refusal->Name() : std::string());
    return false;
  }
  record.ClockSet = true;
  ++steps_;
  Record(std::move(record), host);
  view_.Beep();
  return true;
}

void TGetSet::Record(THistoryRecord record, const std::string& host) const {
  if (!recorder_) return;
  record.Host = host;
  if (record.Server.empty()) record.Server = host;
  try {
    if (!host.empty()) record.Protocol = ProtocolName(ParseTimeServerHost(host).Protocol);
  } catch (const ETimeServerError&) {
  }
  recorder_(std::move(record));
}

TGetSetOutcome TGetSet::GetAndSet(const std::string& selected, TGetSetMode mode) {
  const std::optional<TGetRequest> request = Ask(selected);
  if (!request) return TGetSetOutcome::NotFetched;
  return AcceptAndSet(Measure(*request), mode);
}

TGetSetOutcome TGetSet::AcceptAndSet(TGetResult result, TGetSetMode mode) {
  // Only an offset this command has just fetched is applied: after a failed
  // fetch the clock stays as it is, whatever an earlier get left on show.
  if (!Accept(std::move(result))) return TGetSetOutcome::NotFetched;
  // Nobody looking: a large step is more likely a bad server than a PC
  // clock that far off, unless the PC clock itself cannot be right.
  if (mode == TGetSetMode::Unattended && std::llabs(time_offset_ms_) > kUnattendedStepLimit * 1000 &&
      clock_.Now() >= build_date_) {
    view_.ShowHeldOffset(Translated("GetSet", kOffsetHeldMessage));
    return TGetSetOutcome::Held;
  }
  Set();
  return TGetSetOutcome::Done;
}
void TGetSet::TakeSetReport(const TSetReport& report, const std::string& server, const std::string& host) {
  THistoryRecord get;
  get.Server = server;
  if (report.Outcome == TSetReport::TOutcome::NotFetched) {
    get.Outcome = report.Reason;
    Record(std::move(get), host);
    view_.ShowWarning(Translated("GetSet", kClockNotSetMessage) + "\r" + report.Reason);
    return;
  }
  get.OffsetNs = report.OffsetNs;
  Record(std::move(get), host);
  THistoryRecord set;
  set.Event = THistoryEvent::Set;
  set.Server = server;
  set.OffsetNs = report.OffsetNs;
  if (report.Outcome == TSetReport::TOutcome::NotSet) {
    set.Outcome = "not set: " + report.Reason;
    Record(std::move(set), host);
    view_.ShowWarning(Translated("GetSet", kClockNotSetMessage) + "\r" + report.Reason);
    return;
  }
  // A step of nothing is no step (Set makes none either).
  if (report.OffsetNs == 0) {
    ClearDisplay();
    return;
  }
  set.ClockSet = true;
  ++steps_;
  Record(std::move(set), host);
  clock_.Stepped(report.OffsetNs);
  view_.Beep();
  ClearDisplay();
}

void TGetSet::SelectionChanged() { ClearDisplay(); }
void TGetSet::ClockStepped() {
  // A get still out measures the clock as it was.
  ++steps_;
  if (set_enabled_ || time_offset_ms_ != 0 || !label_text_.empty()) ClearDisplay();
}
void TGetSet::ClearDisplay() {
  label_text_.clear();
  time_text_.clear();
  offset_text_.clear();
  set_enabled_ = false;
  time_offset_ms_ = 0;
  view_.OffsetDisplayChanged();
}
