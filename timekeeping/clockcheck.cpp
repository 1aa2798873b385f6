#include "timekeeping/clockcheck.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/sysutils.h"
#include "platform/texts.h"
#include "timekeeping/getset.h"

const char* const kSystemKeepsClockMessage =
    QT_TRANSLATE_NOOP("ClockCheck", "the system keeps the clock; Orvale checks only");

TCheckClock::~TCheckClock() = default;
TCheckTimer::~TCheckTimer() = default;

std::optional<std::chrono::milliseconds> CheckPeriod(int every) {
  using std::chrono::hours;
  switch (static_cast<TCheckEvery>(every)) {
    case TCheckEvery::Hour:
      return hours(1);
    case TCheckEvery::SixHours:
      return hours(6);
    case TCheckEvery::Day:
      return hours(24);
    case TCheckEvery::Off:
      break;
  }
  return std::nullopt;
}

namespace {

THistoryRecord AnswerRecord(const TServerAnswer& answer) {
  THistoryRecord record;
  record.Event = THistoryEvent::Check;
  record.Server = answer.Server.Name.empty() ? answer.Server.Host : answer.Server.Name;
  record.Host = answer.Server.Host;
  if (answer.Protocol) record.Protocol = ProtocolName(*answer.Protocol);
  if (answer.State == TAnswerState::Answered) {
    record.OffsetNs = answer.OffsetNs;
    record.DelayNs = answer.DelayNs;
  } else {
    record.Outcome = answer.NoNetwork ? "no network" : answer.Outcome;
  }
  return record;
}

// The history's outcomes of a step held to a bound (NotSetRecord's): the
// check just before such a record was no measure of the clock.
constexpr const char* kHeldOutcome = "not set: more than 1000 s";
constexpr const char* kImplausibleOutcome = "not set: more than a clock drifts since the last check (";
constexpr const char* kTooFewOutcome = "not set: only ";

bool IsHeldRecord(const THistoryRecord& r) {
  if (r.Event != THistoryEvent::Set || r.ClockSet) return false;
  return r.Outcome == kHeldOutcome || r.Outcome.rfind(kImplausibleOutcome, 0) == 0 ||
         r.Outcome.rfind(kTooFewOutcome, 0) == 0;
}

// How sure a record is. The file keeps the round trip but not the server's
// root delay and dispersion: half the round trip, and a Time Protocol
// answer's half second. Without a round trip (a comparison), as unsure as a
// sound answer may be.
std::int64_t RecordUncertaintyNs(const THistoryRecord& r) {
  if (!r.DelayNs || *r.DelayNs < 0) return kMaxRootDistanceNs;
  std::int64_t ns = std::min(*r.DelayNs, 2 * kMaxRootDistanceNs) / 2;
  if (r.Protocol == "time") ns += kTimeProtocolHalfWidthNs;
  return std::min(ns, kMaxRootDistanceNs);
}

bool IsSoundMeasure(const THistoryRecord& r) {
  return r.Outcome == "ok" && r.OffsetNs && std::llabs(NearestMillisecond(*r.OffsetNs)) <= kUnattendedStepLimit * 1000;
}

std::string SlowOrFast(std::int64_t offset_ns) {
  if (SecondsRoundToZero(offset_ns, 3)) return Translated("ClockCheck", "right");
  const std::string seconds = SecondsText(std::llabs(offset_ns), 3);
  // Server ahead of the PC: the PC is behind, slow.
  return WithArgs(offset_ns > 0 ? Translated("ClockCheck", "%1 s slow") : Translated("ClockCheck", "%1 s fast"),
                  {seconds});
}

}  // namespace

TCheckResult CheckResultOf(const std::vector<TServerAnswer>& answers, bool compared) {
  TCheckResult result;
  const bool all_offline = !answers.empty() && std::all_of(answers.begin(), answers.end(), [](const TServerAnswer& a) {
    return a.State == TAnswerState::Failed && a.NoNetwork;
  });
  if (!compared || answers.size() == 1) {
    if (answers.empty()) {
      result.Reason = QT_TRANSLATE_NOOP("ClockCheck", "no server selected");
      result.Record.Event = THistoryEvent::Check;
      result.Record.Outcome = result.Reason;
      return result;
    }
    const TServerAnswer& answer = answers.front();
    result.Record = AnswerRecord(answer);
    result.Server = result.Record.Server;
    if (answer.State == TAnswerState::Answered) {
      result.Kind = TCheckResult::TKind::Agrees;
      result.OffsetNs = answer.OffsetNs;
      result.UncertaintyNs = answer.Interval.HalfWidthNs;
      result.Authenticated = answer.Reading.Authenticated;
    } else {
      result.Kind = all_offline ? TCheckResult::TKind::NoNetwork : TCheckResult::TKind::Failed;
      result.Reason = result.Record.Outcome;
    }
    return result;
  }
  const TSelection selection = SelectAnswers(answers);
  result.Record = ComparisonRecord(selection);
  result.Record.Event = THistoryEvent::Check;
  result.Server = result.Record.Server;
  result.ShownServer = WithArgs(TranslatedN("ClockCheck", "%1 of %n servers", "%1 of %n server", selection.Candidates),
                                {std::to_string(selection.Agreeing)});
  if (all_offline) {
    result.Kind = TCheckResult::TKind::NoNetwork;
    result.Reason = result.Record.Outcome = QT_TRANSLATE_NOOP("ClockCheck", "no network");
  } else if (selection.Majority) {
    result.Kind = TCheckResult::TKind::Agrees;
    result.OffsetNs = selection.OffsetNs;
    result.MayStep = selection.MajorityOfListed();
    result.Agreeing = selection.Agreeing;
    result.Listed = selection.Listed;
    // The agreeing intervals' shared part holds the truth.
    result.UncertaintyNs = std::max(selection.OffsetNs - selection.LowNs, selection.HighNs - selection.OffsetNs);
    result.Authenticated = true;
    for (std::size_t i = 0; i < answers.size(); ++i)
      if (selection.Agrees[i] && !answers[i].Reading.Authenticated) result.Authenticated = false;
  } else {
    result.Reason = selection.Candidates == 0 ? QT_TRANSLATE_NOOP("ClockCheck", "no server answered")
                    : selection.Tie           ? QT_TRANSLATE_NOOP("ClockCheck", "no clear majority")
                                              : QT_TRANSLATE_NOOP("ClockCheck", "no majority");
    result.Record.Outcome = result.Reason;
  }
  return result;
}

// A run took a check for its measure unless the bound held a step by it
// (the record after it says so, whatever else kept the clock). With Keep
// off nothing is held or recorded, so every sound check within the 1000 s
// counts here, though that run measured only from those within the bound.
void TPreviousRunReader::Add(const THistoryRecord& r) {
  // File order is newest last: a clock put back since leaves newer records
  // with older times, and those are newer all the same.
  const bool sound_check = r.Event != THistoryEvent::Set && IsSoundMeasure(r);
  if (r.Event == THistoryEvent::Check) {
    previous_.LastCheckMs = r.UnixMs;
    // The check before is not held: nothing held it before this one.
    if (pending_) previous_.Baseline = std::exchange(pending_, std::nullopt);
    // A failure or a check beyond the 1000 s measures nothing.
    if (IsSoundMeasure(r)) pending_ = TPreviousRun::TMeasure{r.UnixMs, *r.OffsetNs, RecordUncertaintyNs(r)};
  } else if (r.Event == THistoryEvent::Set) {
    // The bound held a step by the check before: that check measured nothing.
    if (IsHeldRecord(r)) pending_.reset();
    if (r.ClockSet) {
      // A step made (by a check of its own or by the user's Set Time): the
      // clock was then as right as what it was stepped by, the measure just
      // before it when that is the one.
      TPreviousRun::TMeasure set{r.UnixMs, 0, kMaxRootDistanceNs};
      if (last_was_sound_check_ && r.OffsetNs && NearestMillisecond(last_offset_ns_) * 1'000'000 == *r.OffsetNs)
        set.UncertaintyNs = last_uncertainty_ns_;
      previous_.Baseline = set;
      pending_.reset();
    }
  }
  last_was_sound_check_ = sound_check;
  if (sound_check) {
    last_offset_ns_ = *r.OffsetNs;
    last_uncertainty_ns_ = RecordUncertaintyNs(r);
  }
}

TPreviousRun TPreviousRunReader::Result() const {
  TPreviousRun result = previous_;
  if (pending_) result.Baseline = pending_;
  return result;
}

TPreviousRun PreviousRunOf(const std::vector<THistoryRecord>& records) {
  TPreviousRunReader reader;
  for (const THistoryRecord& r : records) reader.Add(r);
  return reader.Result();
}

std::string AgoText(std::int64_t ms) {
  const std::int64_t minutes = std::max<std::int64_t>(ms, 0) / 60'000;
  if (minutes < 1) return Translated("ClockCheck", "just now");
  if (minutes < 60) return TranslatedN("ClockCheck", "%n minutes ago", "%n minute ago", minutes);
  constexpr std::int64_t kHour = 60, kDay = 24 * kHour;
  if (minutes < 2 * kDay) return TranslatedN("ClockCheck", "%n hours ago", "%n hour ago", minutes / kHour);
  return TranslatedN("ClockCheck", "%n days ago", "%n day ago", minutes / kDay);
}

TClockCheck::TClockCheck(TCheckClock& clock, TCheckTimer& timer, THooks hooks)
    : clock_(clock), timer_(timer), hooks_(std::move(hooks)) {}

void TClockCheck::Start(int every, bool keep, bool only_authenticated) {
  keep_ = keep;
  only_authenticated_ = only_authenticated;
  period_ = CheckPeriod(every);
  if (!period_) return;
  PlanIn(kCheckSettleDelay.count());
}

void TClockCheck::Change(int every, bool keep, bool only_authenticated) {
  keep_ = keep;
  only_authenticated_ = only_authenticated;
  const std::optional<std::chrono::milliseconds> period = CheckPeriod(every);
  if (period == period_) return;
  const bool was_on = period_.has_value();
  period_ = period;
  failures_ = 0;
  if (!period_) {
    timer_.Stop();
    due_mono_ms_.reset();
    skew_ms_.reset();
    return;
  }
  // A new period counts from the last check; switched on, or overdue, a
  // check soon.
  std::int64_t delay = kCheckSwitchOnDelay.count();
  if (was_on && last_check_ms_) delay = std::max(delay, *last_check_ms_ + period_->count() - clock_.WallMs());
  // The history's last check counts only at start-up.
  previous_check_counts_ = false;
  PlanIn(delay);
}

void TClockCheck::PlanIn(std::int64_t delay_ms) {
  due_mono_ms_ = clock_.MonotonicMs() + std::max<std::int64_t>(delay_ms, 0);
  Arm();
}

std::int64_t TClockCheck::BackedOffPeriodMs() const {
  return std::min<std::int64_t>(period_->count() << std::min(failures_, 16), kCheckBackOffLimit.count());
}

void TClockCheck::Arm() {
  if (!due_mono_ms_ || running_) return;
  const std::int64_t delay = std::max<std::int64_t>(*due_mono_ms_ - clock_.MonotonicMs(), 0);
  timer_.Start(std::chrono::milliseconds(delay));
}

void TClockCheck::TimerFired() {
  if (!period_ || running_ || !due_mono_ms_) return;
  // A timer that fires early waits for the rest.
  if (*due_mono_ms_ > clock_.MonotonicMs()) {
    Arm();
    return;
  }
  const std::int64_t now = clock_.WallMs();
  if (!history_read_) {
    history_read_ = true;
    const TPreviousRun previous = hooks_.PreviousRun ? hooks_.PreviousRun() : TPreviousRun{};
    // The first step is held to the newest sound record of earlier runs as
    // later ones are to the check before. Its time is on the wall clock
    // alone (the monotonic one counts from this run's start): a very old
    // record allows up to the 1000 s, as no record does; one the wall clock
    // now reads before (the clock went back, or the record is from the
    // future) allows nothing but what this run has seen and the checks
    // measure.
    if (previous.Baseline && !baseline_)
      baseline_ = TBaseline{previous.Baseline->OffsetNs, previous.Baseline->UnixMs, clock_.MonotonicMs(),
                            previous.Baseline->UncertaintyNs};
    // A check of the previous run not long ago: the next is due a period
    // after it, not at every start.
    if (const std::optional<std::int64_t> last = previous.LastCheckMs;
        previous_check_counts_ && last && *last <= now && *last + period_->count() > now) {
      last_check_ms_ = *last;
      PlanIn(*last + period_->count() - now);
      return;
    }
  }
  running_ = true;
  if (hooks_.Run) hooks_.Run();
}

bool TClockCheck::Beat() {
  if (!period_) return false;
  const std::int64_t skew = clock_.WallMs() - clock_.MonotonicMs();
  // The wall clock ran ahead of the monotonic one, which stands still in a
  // sleep: a check the sleep missed runs once the network is back, one
  // still ahead keeps the rest of its period. The wall clock going back (a
  // hand change) moves nothing: the plan is on the monotonic clock.
  if (skew_ms_ && due_mono_ms_ && !running_ && skew - *skew_ms_ > kClockJumpTolerance.count()) {
    const std::int64_t slept = skew - *skew_ms_;
    const std::int64_t rest = *due_mono_ms_ - clock_.MonotonicMs() - slept;
    PlanIn(rest <= 0 ? kCheckSettleDelay.count() : rest);
  }
  skew_ms_ = skew;
  const std::string line = Line(clock_.WallMs());
  if (line == line_) return false;
  line_ = line;
  return true;
}

std::optional<std::int64_t> TClockCheck::DriftBoundNs(const TCheckResult& result) const {
  if (!baseline_) return std::nullopt;
  // Awake time for sure; the wall clock's, corrected for the steps, counts
  // a sleep too.
  // A century is as good as any time past the 1000 s (and no overflow).
  constexpr std::int64_t kLongAgoMs = 100LL * 366 * 86'400'000;
  const std::int64_t elapsed_ms = std::min(
      std::max<std::int64_t>({clock_.MonotonicMs() - baseline_->MonotonicMs, clock_.WallMs() - baseline_->WallMs, 0}),
      kLongAgoMs);
  // ms * 1e6 ns * ppm / 1e6.
  return elapsed_ms * kMaxDriftPpm + result.UncertaintyNs + baseline_->UncertaintyNs;
}

void TClockCheck::TellHeldOnce(const std::string& text) {
  // Told once until a check comes back within the bounds.
  if (!held_told_ && hooks_.Notify) hooks_.Notify(text);
  held_told_ = true;
}

void TClockCheck::Finished(const TCheckResult& result) {
  running_ = false;
  const std::int64_t now = clock_.WallMs();
  last_check_ms_ = now;
  result_ = result;
  action_ = recorded_ = TCheckAction::None;
  not_set_reason_.clear();
  bound_ns_ = 0;
  if (!period_) return;
  std::int64_t delay = period_->count();
  switch (result.Kind) {
    case TCheckResult::TKind::NoNetwork:
      // Not the servers' fault: no back-off, and another try sooner.
      delay = std::min(delay, kNoNetworkRetry.count());
      break;
    case TCheckResult::TKind::Failed:
      ++failures_;
      delay = BackedOffPeriodMs();
      break;
    case TCheckResult::TKind::Agrees: {
      failures_ = 0;
      system_keeps_ = keep_ && hooks_.SystemKeepsClock && hooks_.SystemKeepsClock();
      const std::int64_t offset_ms = NearestMillisecond(result.OffsetNs);
      const std::optional<std::int64_t> bound = DriftBoundNs(result);
      const bool plausible = !bound || std::llabs(result.OffsetNs - baseline_->OffsetNs) <= *bound;
      const bool within_limit = std::llabs(offset_ms) <= kUnattendedStepLimit * 1000;
      // Only what a clock can have done, by enough servers, becomes the
      // measure of the next.
      const TCheckAction by_bound = !result.MayStep ? TCheckAction::TooFew
                                    : !within_limit ? TCheckAction::Held
                                    : !plausible    ? TCheckAction::Implausible
                                                    : TCheckAction::None;
      if (by_bound == TCheckAction::None)
        baseline_ = TBaseline{result.OffsetNs, now, clock_.MonotonicMs(), result.UncertaintyNs};
      if (by_bound == TCheckAction::Implausible) bound_ns_ = *bound;
      // A step Keep would have held is recorded as held even when something
      // else (the system keeping the clock, no authentication) comes first:
      // a later run must not take the check for a measure.
      if (keep_ && std::llabs(offset_ms) > kKeepSetThresholdMs) recorded_ = by_bound;
      if (!keep_ || std::llabs(offset_ms) <= kKeepSetThresholdMs) {
        held_told_ = false;
        break;
      }
      if (system_keeps_) {
        action_ = TCheckAction::SystemKeeps;
        break;
      }
      if (only_authenticated_ && !result.Authenticated) {
        // Time anyone on the way could have forged steps nothing.
        not_set_reason_ = Translated("ClockCheck", "not authenticated");
        action_ = TCheckAction::NotSet;
        break;
      }
      if (!result.MayStep) {
        // One liar answering while the others are silent is no majority.
        action_ = TCheckAction::TooFew;
        break;
      }
      if (!within_limit) {
        // More likely a bad server than a clock that far off: the user's
        // to judge.
        action_ = TCheckAction::Held;
        TellHeldOnce(HeldText(result.OffsetNs));
        break;
      }
      if (!plausible) {
        // No clock drifts that far that soon: a lying server (whose lie
        // would grow with each step), a sleep without a good clock, a hand
        // change. The user's to judge.
        action_ = TCheckAction::Implausible;
        TellHeldOnce(ImplausibleText(result.OffsetNs, *bound));
        break;
      }
      held_told_ = false;
      stepping_ = true;
      not_set_reason_ =
          hooks_.Step ? hooks_.Step(offset_ms, result.Server) : Translated("ClockCheck", "no way to set the clock");
      stepping_ = false;
      action_ = not_set_reason_.empty() ? TCheckAction::Stepped : TCheckAction::NotSet;
      break;
    }
  }
  PlanIn(delay);
}

void TClockCheck::ClockStepped(std::int64_t offset_ns) {
  const std::int64_t offset_ms = NearestMillisecond(offset_ns);
  // The instants kept in wall time read that much later now; the sleep
  // watch must not take the step for a sleep.
  if (last_check_ms_) *last_check_ms_ += offset_ms;
  if (skew_ms_) *skew_ms_ += offset_ms;
  if (stepping_) {
    // This schedule's own step: the clock is as right as its check said.
    if (baseline_) {
      baseline_->OffsetNs -= offset_ns;
      baseline_->WallMs += offset_ms;
    }
    return;
  }
  // Another's step (the user's Set Time): what the last check found is
  // shifted to the clock as it now is, and the drift bound starts anew.
  baseline_.reset();
  held_told_ = false;
  if (result_ && result_->Kind == TCheckResult::TKind::Agrees) {
    result_->OffsetNs -= offset_ns;
    action_ = recorded_ = TCheckAction::None;
  }
}

std::string TClockCheck::HeldText(std::int64_t offset_ns) {
  return WithArgs(Translated("ClockCheck",
                             "The PC clock is %1: more than 1000 seconds, so Orvale did not set it. "
                             "Check it with \"Get Time\" and use \"Set Time\" if it is right."),
                  {SlowOrFast(offset_ns)});
}

std::string TClockCheck::ImplausibleText(std::int64_t offset_ns, std::int64_t bound_ns) {
  return WithArgs(Translated("ClockCheck",
                             "The PC clock is %1: more than a clock drifts since the last check (%2 s), so Orvale "
                             "did not set it. The server may be wrong, or the clock was changed by hand or lost "
                             "time in a sleep. Check it with \"Get Time\" and use \"Set Time\" if it is right."),
                  {SlowOrFast(offset_ns), SecondsText(bound_ns, 3)});
}

std::string TClockCheck::NotSetRecord() const {
  switch (recorded_) {
    case TCheckAction::Held:
      return kHeldOutcome;
    case TCheckAction::Implausible:
      // The history file's, in English with a point.
      return kImplausibleOutcome + SecondsText(bound_ns_, 3, kFileNumbers) + " s)";
    case TCheckAction::TooFew:
      return result_ ? kTooFewOutcome + std::to_string(result_->Agreeing) + " of the " +
                           std::to_string(result_->Listed) + " servers listed agree"
                     : std::string();
    default:
      return {};
  }
}

std::string TClockCheck::TooltipLine() {
  line_ = Line(clock_.WallMs());
  return line_;
}

std::string TClockCheck::Line(std::int64_t now_ms) const {
  if (!period_ || !result_ || !last_check_ms_) return {};
  const TCheckResult& r = *result_;
  const std::string ago = AgoText(now_ms - *last_check_ms_);
  const std::string& server = r.ShownServer.empty() ? r.Server : r.ShownServer;
  std::string source = server;
  if (r.Kind == TCheckResult::TKind::Agrees && r.Authenticated)
    source = (source.empty() ? "" : source + ", ") + Translated("ClockCheck", "authenticated");
  const std::string where = source.empty() ? " (" + ago + ")" : " (" + source + ", " + ago + ")";
  // The reasons are English for the history; the fixed ones are shown translated.
  std::string reason = Translated("ClockCheck", r.Reason.c_str());
  if (reason == r.Reason) reason = Translated("Compare", r.Reason.c_str());
  std::string line;
  switch (r.Kind) {
    case TCheckResult::TKind::NoNetwork:
      return WithArgs(Translated("ClockCheck", "Clock not checked: no network (%1)"), {ago});
    case TCheckResult::TKind::Failed:
      return WithArgs(Translated("ClockCheck", "Clock check failed: %1%2"), {reason, where});
    case TCheckResult::TKind::Agrees:
      break;
  }
  switch (action_) {
    case TCheckAction::Stepped:
      line = WithArgs(Translated("ClockCheck", "Clock set, it was %1%2"), {SlowOrFast(r.OffsetNs), where});
      break;
    case TCheckAction::NotSet:
      line = WithArgs(Translated("ClockCheck", "Clock %1%2, not set: %3"),
                      {SlowOrFast(r.OffsetNs), where, not_set_reason_});
      break;
    case TCheckAction::Held:
      line =
          WithArgs(Translated("ClockCheck", "Clock %1%2, not set: more than 1000 s"), {SlowOrFast(r.OffsetNs), where});
      break;
    case TCheckAction::Implausible:
      line = WithArgs(
          Translated("ClockCheck", "Clock %1%2, not set: more than a clock drifts since the last check (%3 s)"),
          {SlowOrFast(r.OffsetNs), where, SecondsText(bound_ns_, 3)});
      break;
    case TCheckAction::TooFew:
      line = WithArgs(Translated("ClockCheck", "Clock %1%2, not set: only %3 of the %4 servers listed agree"),
                      {SlowOrFast(r.OffsetNs), where, std::to_string(r.Agreeing), std::to_string(r.Listed)});
      break;
    case TCheckAction::None:
    case TCheckAction::SystemKeeps:
      line = WithArgs(Translated("ClockCheck", "Clock %1%2"), {SlowOrFast(r.OffsetNs), where});
      break;
  }
  if (keep_ && system_keeps_) line += "\n" + Translated("ClockCheck", kSystemKeepsClockMessage);
  return line;
}
