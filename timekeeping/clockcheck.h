// The clock checked in the background: when the next check is due, what a
// finished check leads to (nothing, a step, an offset left to the user),
// the back-off after failures, a resume from sleep that missed a check, and
// the tray tooltip's line. Plain C++ driven by an injected clock and timer;
// the tray program's glue (timekeeping/qt/backgroundcheck) runs the checks through
// the comparison and steps through the get-and-set workflow.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "timekeeping/compare.h"
#include "timekeeping/history.h"

// The "Chec&k the clock" setting's values.
enum class TCheckEvery : int { Off = 0, Hour = 1, SixHours = 2, Day = 3 };
// The time between checks; none for Off and for a value the program does
// not know (a hand-edited file checks nothing rather than guess).
std::optional<std::chrono::milliseconds> CheckPeriod(int every);

// Back-off doubles the time between checks after each failure, up to this.
constexpr std::chrono::milliseconds kCheckBackOffLimit = std::chrono::hours(24);
// A check that found no network is tried again after this (or the period,
// if shorter): the network may be back long before the next check.
constexpr std::chrono::milliseconds kNoNetworkRetry = std::chrono::hours(1);
// The first check after start-up, and after a resume that missed one, waits
// this long: the network comes up after the desktop.
constexpr std::chrono::milliseconds kCheckSettleDelay = std::chrono::minutes(1);
// Switched on from the menu: the first check soon, so the tooltip tells.
constexpr std::chrono::milliseconds kCheckSwitchOnDelay = std::chrono::seconds(5);
// The wall clock running this far ahead of (or behind) the monotonic one
// between two beats means a sleep or a step of the clock: the plan is made
// anew.
constexpr std::chrono::milliseconds kClockJumpTolerance = std::chrono::seconds(30);
// "Keep the clock set" steps only beyond this.
constexpr std::int64_t kKeepSetThresholdMs = 500;
// What a quartz clock drifts at most (the kernel's own limit on a clock's
// frequency correction): an unattended step beyond this share of the time
// since the last sound check, give or take what the two checks measure, is
// no drift but a lie, a sleep the clock lost time in or a hand change.
constexpr std::int64_t kMaxDriftPpm = 500;

extern const char* const kSystemKeepsClockMessage;  // "the system keeps the clock; Orvale checks only"

// The two clocks the schedule is driven by.
class TCheckClock {
public:
  virtual ~TCheckClock();
  virtual std::int64_t WallMs() = 0;       // the system's time, Unix milliseconds
  virtual std::int64_t MonotonicMs() = 0;  // a count that stands still while the machine sleeps
};

// A single-shot timer whose expiry calls TClockCheck::TimerFired.
class TCheckTimer {
public:
  virtual ~TCheckTimer();
  virtual void Start(std::chrono::milliseconds delay) = 0;
  virtual void Stop() = 0;
};

// What a check came to.
struct TCheckResult {
  enum class TKind : std::uint8_t {
    Agrees,     // a sound answer (or a majority of the list): OffsetNs is the clock's error
    NoNetwork,  // the lookup failed or the network is unreachable
    Failed,     // no answer, a bad answer, no majority
  };
  TKind Kind = TKind::Failed;
  std::int64_t OffsetNs = 0;  // server minus PC
  std::string Server;         // the server's name, or "N of M servers"
  std::string ShownServer;    // the same in the window's language (empty: Server)
  std::string Reason;         // why it failed
  // The offset came from authenticated answers only (NTS): the one server,
  // or every server of the agreeing majority.
  bool Authenticated = false;
  THistoryRecord Record;  // the check as the history keeps it
  // How far the truth may lie from OffsetNs either way (Agrees).
  std::int64_t UncertaintyNs = 0;
  // Enough servers agree for a step nobody asked for: more than half of
  // the distinct servers listed, or the one selected (Agrees).
  bool MayStep = true;
  // A comparison's agreeing servers, and the distinct servers listed.
  std::size_t Agreeing = 0, Listed = 0;
};

// A finished comparison as a check: a list of one entry is the selected
// server asked alone; `compared` takes the verdict of the whole list.
TCheckResult CheckResultOf(const std::vector<TServerAnswer>& answers, bool compared);

// What the history of earlier runs tells a new one, read once at its first
// check: when the last check was, and the newest sound measure of the
// clock, which the first unattended step is held to as any later one is to
// the check before it (else a program started at every log-in would give a
// lying server a fresh step of up to 1000 s each time).
struct TPreviousRun {
  struct TMeasure {
    std::int64_t UnixMs = 0;         // when, by the wall clock then
    std::int64_t OffsetNs = 0;       // what the clock's offset was (0 after a set)
    std::int64_t UncertaintyNs = 0;  // give or take
  };
  std::optional<std::int64_t> LastCheckMs;  // the newest check, sound or not
  std::optional<TMeasure> Baseline;
};
// Reads the records oldest first, as the history is scanned, keeping no
// more than the one record before and a check not yet known to be held: a
// history of any length costs the same.
class TPreviousRunReader {
public:
  void Add(const THistoryRecord& record);
  TPreviousRun Result() const;

private:
  TPreviousRun previous_;
  std::optional<TPreviousRun::TMeasure> pending_;  // the newest sound check, held or not yet known
  // The record before, as far as a set's measure needs it.
  bool last_was_sound_check_ = false;
  std::int64_t last_offset_ns_ = 0;
  std::int64_t last_uncertainty_ns_ = 0;
};
// The records oldest first, as the history reads them.
TPreviousRun PreviousRunOf(const std::vector<THistoryRecord>& records);

// What the last check led to.
enum class TCheckAction : std::uint8_t {
  None,         // checked only (or nothing to set)
  Stepped,      // the clock was stepped by the offset
  NotSet,       // a step was refused; Reason says why
  Held,         // beyond the 1000 s: left to the user
  Implausible,  // beyond what the clock can have drifted since the last check: left to the user
  TooFew,       // the agreeing servers are no majority of those listed: not set
  SystemKeeps,  // the system keeps the clock: not set
};

class TClockCheck {
public:
  struct THooks {
    // Starts a check; Finished must follow (possibly later, on the same thread).
    std::function<void()> Run;
    // Steps the clock by the offset (server minus PC) under Set's rules;
    // empty when it was set, else why not.
    std::function<std::string(std::int64_t offset_ms, const std::string& server)> Step;
    // The system keeps the clock (a time service synchronises it).
    std::function<bool()> SystemKeepsClock;
    // One desktop notification.
    std::function<void(const std::string& text)> Notify;
    // What earlier runs left in the history; asked once, at the first
    // check of the run.
    std::function<TPreviousRun()> PreviousRun;
  };

  TClockCheck(TCheckClock& clock, TCheckTimer& timer, THooks hooks);

  // The settings as read at start-up: the first check after the settling
  // delay (or when the previous run's last check makes it due).
  // `only_authenticated`: Keep steps only by an authenticated offset.
  void Start(int every, bool keep, bool only_authenticated = false);
  // The user changed them: a check soon when just switched on, the plan
  // kept when only Keep changed.
  void Change(int every, bool keep, bool only_authenticated = false);
  // The timer's expiry.
  void TimerFired();
  // The program's heartbeat: notices a sleep (or a step of the clock) by
  // the wall clock leaving the monotonic one and plans anew. True when the
  // tooltip line changed (its "minutes ago" moves on too). Cheap: no timer
  // of its own.
  bool Beat();
  // The check started by Run is over.
  void Finished(const TCheckResult& result);
  // The clock was stepped by `offset_ns` (by this schedule's Step or by any
  // other holder of an offset): the last check's time and the sleep watch
  // move with the wall clock. After a step of its own the clock counts as
  // right from then on; after another's (the user's Set Time) the drift
  // bound starts anew.
  void ClockStepped(std::int64_t offset_ns);

  // "Clock 0.042 s slow (NTP Pool, 10 minutes ago)" and what followed; empty
  // while checks are off or none has finished.
  std::string TooltipLine();
  // The notification's text for an offset left to the user.
  static std::string HeldText(std::int64_t offset_ns);
  static std::string ImplausibleText(std::int64_t offset_ns, std::int64_t bound_ns);
  // Why the last check did not step the clock by the bounds, for the
  // history ("not set: ..."): also where another reason came first, so that
  // a later run takes no measure from it. Empty when it had no step to
  // leave, or passed them.
  std::string NotSetRecord() const;

  bool Enabled() const { return period_.has_value(); }
  bool Running() const { return running_; }
  // The monotonic time the next check is due; none while off.
  std::optional<std::int64_t> DueMonotonicMs() const { return due_mono_ms_; }
  int Failures() const { return failures_; }
  TCheckAction Action() const { return action_; }

private:
  // The last sound check: what the clock's offset was then (shifted by the
  // steps since), when, and how sure. One from the history has the
  // monotonic time it was read at: only this run's own time counts on that
  // clock.
  struct TBaseline {
    std::int64_t OffsetNs = 0;
    std::int64_t WallMs = 0;  // shifted by the steps since
    std::int64_t MonotonicMs = 0;
    std::int64_t UncertaintyNs = 0;
  };

  // The next check `delay_ms` from now by the monotonic clock.
  void PlanIn(std::int64_t delay_ms);
  void Arm();
  // The period doubled for each failure in a row, up to the back-off limit.
  std::int64_t BackedOffPeriodMs() const;
  // How far the clock can have drifted since the baseline, give or take
  // what the two checks measure; none without a baseline.
  std::optional<std::int64_t> DriftBoundNs(const TCheckResult& result) const;
  void TellHeldOnce(const std::string& text);
  std::string Line(std::int64_t now_ms) const;

  TCheckClock& clock_;
  TCheckTimer& timer_;
  THooks hooks_;
  std::optional<std::chrono::milliseconds> period_;
  bool keep_ = false;
  bool only_authenticated_ = false;
  std::optional<std::int64_t> due_mono_ms_;
  std::optional<std::int64_t> last_check_ms_;  // wall time of the last finished check
  bool history_read_ = false;
  // The previous run's last check may put the first one off: only at
  // start-up, not when checks are switched on from the menu.
  bool previous_check_counts_ = true;
  bool running_ = false;
  bool stepping_ = false;  // in this schedule's own Step
  int failures_ = 0;
  std::optional<TCheckResult> result_;
  TCheckAction action_ = TCheckAction::None;
  // The bound's verdict on a step Keep would make (Held, Implausible,
  // TooFew), for the history; None when it passed.
  TCheckAction recorded_ = TCheckAction::None;
  std::string not_set_reason_;
  std::int64_t bound_ns_ = 0;  // of an implausible offset
  bool system_keeps_ = false;
  bool held_told_ = false;
  std::optional<TBaseline> baseline_;
  // Wall minus monotonic at the last beat.
  std::optional<std::int64_t> skew_ms_;
  std::string line_;  // the tooltip line as last given
};

// "just now", "1 minute ago", "10 minutes ago", "3 hours ago", "2 days ago".
std::string AgoText(std::int64_t ms);
