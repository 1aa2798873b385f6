// The background check's schedule with a fake clock and a fake timer:
// intervals, back-off, no network, a resume from sleep, the previous run's
// last check, what a finished check leads to (the half second, the 1000 s,
// the drift bound, a system that keeps the clock), a step of the clock, and
// the tooltip line. A step moves the fake wall clock and is told to the
// schedule, as the program's clock tells it.
#include "timekeeping/clockcheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fixtures/scoped_format_settings.h"
#include "support/fake_check_clock.h"
#include "support/history_records.h"

namespace {

using namespace std::chrono_literals;
using TKind = TCheckResult::TKind;

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kMinute = 60'000;

using TFakeClock = TFakeCheckClock;
using TFakeTimer = TFakeCheckTimer;

TCheckResult Agrees(std::int64_t offset_ns, std::string server = "NTP Pool") {
  TCheckResult r;
  r.Kind = TKind::Agrees;
  r.OffsetNs = offset_ns;
  r.Server = std::move(server);
  return r;
}
TCheckResult Failed(std::string reason = "no answer") {
  TCheckResult r;
  r.Kind = TKind::Failed;
  r.Server = "NTP Pool";
  r.Reason = std::move(reason);
  return r;
}
TCheckResult Offline() {
  TCheckResult r;
  r.Kind = TKind::NoNetwork;
  r.Server = "NTP Pool";
  r.Reason = "no network";
  return r;
}

struct TSchedule {
  TFakeClock clock;
  TFakeTimer timer;
  int runs = 0;
  std::vector<std::int64_t> steps;
  std::string refusal;  // what a step answers
  bool system_keeps = false;
  std::vector<std::string> notices;
  TPreviousRun previous;  // what the history holds
  int history_reads = 0;
  TClockCheck check{clock, timer, Hooks()};

  TClockCheck::THooks Hooks() {
    TClockCheck::THooks hooks;
    hooks.Run = [this] { ++runs; };
    hooks.Step = [this](std::int64_t ms, const std::string&) {
      steps.push_back(ms);
      if (refusal.empty()) Stepped(ms);
      return refusal;
    };
    hooks.SystemKeepsClock = [this] { return system_keeps; };
    hooks.Notify = [this](const std::string& text) { notices.push_back(text); };
    hooks.PreviousRun = [this] {
      ++history_reads;
      return previous;
    };
    return hooks;
  }
  // The clock stepped by `ms`, by the schedule or anyone else.
  void Stepped(std::int64_t ms) {
    clock.wall += ms;
    check.ClockStepped(ms * 1'000'000);
  }
  // Lets the armed timer run out.
  void Expire() {
    ASSERT_TRUE(timer.armed) << "no timer armed";
    const std::int64_t delay = *timer.armed;
    timer.armed.reset();
    clock.Pass(delay);
    check.TimerFired();
  }
  // One check to its end with `result`, from the timer's expiry.
  void CheckWith(const TCheckResult& result) {
    const int before = runs;
    Expire();
    ASSERT_EQ(runs, before + 1) << "the expiry ran no check";
    check.Finished(result);
  }
};

}  // namespace

TEST(ClockCheck, EachSettingChecksAtItsIntervalAndOffChecksNever) {
  const struct {
    int every;
    std::optional<std::int64_t> period_ms;
  } cases[] = {{0, std::nullopt}, {1, kHour}, {2, 6 * kHour}, {3, 24 * kHour}, {4, std::nullopt}, {-1, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.every);
    TSchedule s;
    s.check.Start(c.every, false);
    if (!c.period_ms) {
      EXPECT_FALSE(s.timer.armed);
      EXPECT_FALSE(s.check.Enabled());
      EXPECT_FALSE(s.check.Beat());
      continue;
    }
    // The first check once the desktop (and the network) has settled.
    EXPECT_EQ(s.timer.armed, kCheckSettleDelay.count());
    s.CheckWith(Agrees(42'000'000));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.timer.armed, *c.period_ms);
      s.CheckWith(Agrees(42'000'000));
    }
    EXPECT_EQ(s.runs, 4);
  }
}

TEST(ClockCheck, FailuresDoubleTheIntervalUpToADayAndASoundCheckResetsIt) {
  TSchedule s;
  s.check.Start(1, false);
  s.CheckWith(Agrees(0));
  std::vector<std::int64_t> delays;
  for (int i = 0; i < 7; ++i) {
    s.CheckWith(Failed());
    delays.push_back(*s.timer.armed);
  }
  EXPECT_EQ(delays, (std::vector<std::int64_t>{2 * kHour, 4 * kHour, 8 * kHour, 16 * kHour, 24 * kHour, 24 * kHour,
                                               24 * kHour}));
  EXPECT_EQ(s.check.Failures(), 7);
  s.CheckWith(Agrees(0));
  EXPECT_EQ(s.timer.armed, kHour);
  EXPECT_EQ(s.check.Failures(), 0);

  // Daily checks cannot back off further.
  TSchedule daily;
  daily.check.Start(3, false);
  daily.CheckWith(Failed());
  EXPECT_EQ(daily.timer.armed, 24 * kHour);
}

TEST(ClockCheck, NoNetworkIsNoFailureAndIsTriedAgainWithinAnHour) {
  TSchedule s;
  s.check.Start(2, false);
  s.CheckWith(Offline());
  EXPECT_EQ(s.timer.armed, kHour);
  EXPECT_EQ(s.check.Failures(), 0);
  EXPECT_EQ(s.check.TooltipLine(), "Clock not checked: no network (just now)");
  s.CheckWith(Agrees(0));
  EXPECT_EQ(s.timer.armed, 6 * kHour);
}

TEST(ClockCheck, ASleepThatMissedACheckRunsItSoonAfterTheResume) {
  const struct {
    const char* name;
    std::int64_t awake_ms;  // before the sleep
    std::int64_t wall_jump_ms;
    std::int64_t monotonic_jump_ms;
    std::int64_t expected_delay_ms;
  } cases[] = {
      // Missed: soon, once the network is back.
      {"slept past the check", 10 * kMinute, 3 * kHour, 0, kCheckSettleDelay.count()},
      // Not missed: the rest of the period by the wall clock, which the
      // monotonic timer no longer counts to.
      {"slept 20 minutes", 10 * kMinute, 20 * kMinute, 0, 30 * kMinute},
      // The clock put back ten hours by hand: the plan is on the monotonic
      // clock and stays.
      {"clock put back", 10 * kMinute, -10 * kHour, 0, -1},
      // Under the tolerance: the timer stays as it is.
      {"a few seconds", 10 * kMinute, 10'000, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSchedule s;
    s.check.Start(1, false);
    s.CheckWith(Agrees(0));
    s.check.Beat();
    s.clock.Pass(c.awake_ms);
    s.check.Beat();
    const int starts = s.timer.starts;
    s.clock.wall += c.wall_jump_ms;
    s.clock.monotonic += c.monotonic_jump_ms;
    s.check.Beat();
    if (c.expected_delay_ms < 0) {
      EXPECT_EQ(s.timer.starts, starts);
      continue;
    }
    EXPECT_EQ(s.timer.armed, c.expected_delay_ms);
    const int runs = s.runs;
    s.CheckWith(Agrees(0));
    EXPECT_EQ(s.runs, runs + 1);
  }
}

TEST(ClockCheck, TheScheduleRunsOnTheMonotonicClockWhateverTheWallClockDoes) {
  TSchedule s;
  s.check.Start(1, false);
  s.CheckWith(Agrees(0));
  // The clock went back 10 minutes, and forward a day, without a beat
  // noticing: the check still comes an hour after the last.
  s.clock.wall -= 10 * kMinute;
  s.Expire();
  EXPECT_EQ(s.runs, 2);
  s.check.Finished(Agrees(0));
  s.clock.wall += 24 * kHour;
  EXPECT_EQ(s.timer.armed, kHour);
  s.Expire();
  EXPECT_EQ(s.runs, 3);
}

// A step of its own (Keep on, +999 s) neither brings the next check closer
// nor ages the last one by the step: "just now", and an hour to the next.
TEST(ClockCheck, AStepOfItsOwnMovesNeitherThePlanNorTheAge) {
  TSchedule s;
  s.check.Start(1, true);
  s.CheckWith(Agrees(999'000'000'000));
  ASSERT_EQ(s.steps, std::vector<std::int64_t>{999'000});
  const int starts = s.timer.starts;
  s.clock.Pass(1000);
  s.check.Beat();
  EXPECT_EQ(s.timer.starts, starts);
  EXPECT_EQ(s.timer.armed, kHour);
  EXPECT_EQ(s.check.TooltipLine(), "Clock set, it was 999.000 s slow (NTP Pool, just now)");
  s.clock.Pass(16 * kMinute);
  s.check.Beat();
  EXPECT_EQ(s.check.TooltipLine(), "Clock set, it was 999.000 s slow (NTP Pool, 16 minutes ago)");
}

// What a clock can drift: 500 ppm of the time since the last sound check,
// give or take what the two checks measure. Beyond it a step is held.
TEST(ClockCheck, AnUnattendedStepBeyondWhatAClockDriftsIsHeld) {
  const struct {
    const char* name;
    int every;
    std::int64_t awake_ms, slept_ms;  // between the checks
    std::int64_t offset_ns;           // the second check's
    std::int64_t uncertainty_ns;      // of each check
    bool stepped;
  } cases[] = {
      {"a day, 30 s (347 ppm)", 3, 24 * kHour, 0, 30'000'000'000, 5'000'000, true},
      {"a day, 50 s (579 ppm)", 3, 24 * kHour, 0, 50'000'000'000, 5'000'000, false},
      {"an hour, 1.7 s", 1, kHour, 0, 1'700'000'000, 5'000'000, true},
      {"an hour, 2 s", 1, kHour, 0, -2'000'000'000, 5'000'000, false},
      // Whole seconds either side: a Time Protocol server's half second
      // each way counts in.
      {"an hour, 2.6 s of a Time Protocol server", 1, kHour, 0, 2'600'000'000, 500'000'000, true},
      // The sleep counts (by the wall clock): a good clock kept time in it.
      {"a 10-hour sleep, 4 s", 1, 10 * kMinute, 10 * kHour, 4'000'000'000, 5'000'000, true},
      // A clock that lost a minute in a 10-hour sleep (no good RTC).
      {"a 10-hour sleep, 60 s", 1, 10 * kMinute, 10 * kHour, 60'000'000'000, 5'000'000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSchedule s;
    s.check.Start(c.every, true);
    TCheckResult first = Agrees(100'000'000);  // within the half second: no step
    first.UncertaintyNs = c.uncertainty_ns;
    s.CheckWith(first);
    s.clock.Pass(c.awake_ms);
    s.check.Beat();
    s.clock.wall += c.slept_ms;
    s.check.Beat();
    TCheckResult second = Agrees(c.offset_ns + 100'000'000);
    second.UncertaintyNs = c.uncertainty_ns;
    s.check.TimerFired();
    if (s.runs < 2) s.Expire();
    ASSERT_EQ(s.runs, 2);
    s.check.Finished(second);
    EXPECT_EQ(s.check.Action(), c.stepped ? TCheckAction::Stepped : TCheckAction::Implausible);
    EXPECT_EQ(s.steps.size(), c.stepped ? 1U : 0U);
    EXPECT_EQ(s.notices.size(), c.stepped ? 0U : 1U);
    if (!c.stepped) {
      EXPECT_NE(s.check.TooltipLine().find(", not set: more than a clock drifts since the last check ("),
                std::string::npos)
          << s.check.TooltipLine();
      EXPECT_EQ(s.check.NotSetRecord().rfind("not set: more than a clock drifts since the last check (", 0), 0U);
    }
  }
}

// A server whose lie grows by 999 s with every answer, checked every hour
// with Keep on: the first step is made (nothing yet to hold it to), then
// every further one is held, told once, and the clock stays where it is.
TEST(ClockCheck, ALieThatGrowsWithEveryStepIsHeldAfterTheFirst) {
  TSchedule s;
  s.check.Start(1, true);
  for (int answer = 1; answer <= 16; ++answer) {
    // The lie against the clock as the steps left it.
    const std::int64_t lie_ms = 999'000LL * answer - (s.steps.empty() ? 0 : 999'000);
    s.CheckWith(Agrees(lie_ms * 1'000'000, "Liar"));
  }
  EXPECT_EQ(s.steps, std::vector<std::int64_t>{999'000});
  EXPECT_EQ(s.check.Action(), TCheckAction::Held);  // by now beyond 1000 s as well
  EXPECT_EQ(s.notices.size(), 1U);
  EXPECT_EQ(s.notices[0].rfind("The PC clock is 999.000 s slow: more than a clock drifts since the last check (", 0),
            0U)
      << s.notices[0];
}

// Another's step (the user's Set Time in the main window): the last
// check's offset is shifted to the clock as it now is, and the bound of
// the next unattended step starts anew.
TEST(ClockCheck, AStepByAnotherShiftsTheLastCheckAndStartsTheBoundAnew) {
  TSchedule s;
  s.check.Start(1, true);
  s.CheckWith(Agrees(300'000'000));
  s.clock.Pass(5 * kMinute);
  s.check.Beat();
  s.Stepped(-20'000);  // the user set the clock 20 s back
  EXPECT_EQ(s.check.TooltipLine(), "Clock 20.300 s slow (NTP Pool, 5 minutes ago)");
  const int starts = s.timer.starts;
  s.check.Beat();
  EXPECT_EQ(s.timer.starts, starts);  // no sleep taken for it
  s.CheckWith(Agrees(20'300'000'000));
  EXPECT_EQ(s.check.Action(), TCheckAction::Stepped);
  EXPECT_EQ(s.steps, std::vector<std::int64_t>{20'300});
}

TEST(ClockCheck, TheLastCheckOfThePreviousRunIsCountedOnce) {
  const struct {
    const char* name;
    std::optional<std::int64_t> ago_ms;
    bool runs_at_once;
  } cases[] = {
      {"none", std::nullopt, true},
      {"20 minutes ago", 20 * kMinute, false},
      {"2 hours ago", 2 * kHour, true},
      {"in the future", -kHour, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSchedule s;
    s.check.Start(1, false);
    if (c.ago_ms) s.previous.LastCheckMs = s.clock.wall + kCheckSettleDelay.count() - *c.ago_ms;
    s.Expire();
    EXPECT_EQ(s.runs, c.runs_at_once ? 1 : 0);
    if (!c.runs_at_once) {
      EXPECT_EQ(s.timer.armed, kHour - *c.ago_ms);
      s.Expire();
      EXPECT_EQ(s.runs, 1);
    }
  }
}

// What a new run takes from the history: the newest check, and the newest
// sound measure of the clock (a sound check within the 1000 s, or a step
// made), in the file's order.
TEST(ClockCheck, ThePreviousRunIsTheHistorysNewestSoundRecord) {
  using orvale_test::Check;
  using orvale_test::k2027;
  constexpr std::int64_t kSecond = 1'000'000'000;
  const auto record = [](std::int64_t at, THistoryEvent event, std::optional<std::int64_t> offset_ns,
                         const char* outcome = "ok", bool set = false) {
    THistoryRecord r = Check(at, offset_ns.value_or(0), set);
    r.Event = event;
    r.OffsetNs = offset_ns;
    if (!offset_ns) r.DelayNs.reset();
    r.Outcome = outcome;
    return r;
  };
  const auto failed = [&](std::int64_t at) { return record(at, THistoryEvent::Check, std::nullopt, "no answer"); };
  const auto not_set = [&](std::int64_t at, const char* outcome) {
    return record(at, THistoryEvent::Set, 999 * kSecond, outcome);
  };
  THistoryRecord time_protocol = Check(k2027, 2 * kSecond);
  time_protocol.Protocol = "time";
  time_protocol.DelayNs = 40'000'000;
  THistoryRecord compared = Check(k2027, 3 * kSecond);
  compared.Server = "2 of 3 servers";
  compared.Host = compared.Protocol = "";
  compared.DelayNs.reset();
  using TMeasure = TPreviousRun::TMeasure;
  const struct {
    const char* name;
    std::vector<THistoryRecord> records;
    std::optional<std::int64_t> last_check_ms;
    std::optional<TMeasure> baseline;
  } cases[] = {
      {"none", {}, std::nullopt, std::nullopt},
      // Half the 18 ms round trip.
      {"a sound check", {Check(k2027, 42'000'000)}, k2027, TMeasure{k2027, 42'000'000, 9'000'000}},
      {"a failure after it",
       {Check(k2027, 42'000'000), failed(k2027 + 1)},
       k2027 + 1,
       TMeasure{k2027, 42'000'000, 9'000'000}},
      {"failures only", {failed(k2027), failed(k2027 + 1)}, k2027 + 1, std::nullopt},
      {"beyond the 1000 s", {Check(k2027, -1001 * kSecond)}, k2027, std::nullopt},
      {"a get is no check", {record(k2027, THistoryEvent::Get, 5 * kSecond)}, std::nullopt, std::nullopt},
      // The checks held to a bound measured nothing: the one before counts.
      {"held for the drift",
       {Check(k2027, 0), Check(k2027 + 1, 999 * kSecond),
        not_set(k2027 + 1, "not set: more than a clock drifts since the last check (1.800 s)")},
       k2027 + 1,
       TMeasure{k2027, 0, 9'000'000}},
      {"too few agree",
       {Check(k2027, 0), Check(k2027 + 1, 999 * kSecond),
        not_set(k2027 + 1, "not set: only 1 of the 3 servers listed agree")},
       k2027 + 1,
       TMeasure{k2027, 0, 9'000'000}},
      {"held twice, a get between",
       {Check(k2027, 0), Check(k2027 + 1, 999 * kSecond),
        not_set(k2027 + 1, "not set: more than a clock drifts since the last check (1.800 s)"),
        record(k2027 + 2, THistoryEvent::Get, 999 * kSecond), Check(k2027 + 3, 999 * kSecond),
        not_set(k2027 + 3, "not set: more than a clock drifts since the last check (1.800 s)")},
       k2027 + 3,
       TMeasure{k2027, 0, 9'000'000}},
      // A refused step leaves the clock as the check found it.
      {"a step refused",
       {Check(k2027, 0), Check(k2027 + 1, 20 * kSecond),
        not_set(k2027 + 1, "not set: Setting the clock is switched off (ORVALE_CLOCK=readonly).")},
       k2027 + 1,
       TMeasure{k2027 + 1, 20 * kSecond, 9'000'000}},
      // A step made: the clock as right as the check it was made by.
      {"a step of its own",
       {Check(k2027, 999'000'400'000), Check(k2027 + 5, 999 * kSecond, true)},
       k2027,
       TMeasure{k2027 + 5, 0, 9'000'000}},
      {"a set by another offset",
       {Check(k2027, 2 * kSecond), Check(k2027 + 9, 20 * kSecond, true)},
       k2027,
       TMeasure{k2027 + 9, 0, kMaxRootDistanceNs}},
      {"a check after the step",
       {Check(k2027, 5 * kSecond), Check(k2027 + 5, 5 * kSecond, true), Check(k2027 + 9, 100'000'000)},
       k2027 + 9,
       TMeasure{k2027 + 9, 100'000'000, 9'000'000}},
      {"a Time Protocol check", {time_protocol}, k2027, TMeasure{k2027, 2 * kSecond, 520'000'000}},
      {"a comparison", {compared}, k2027, TMeasure{k2027, 3 * kSecond, kMaxRootDistanceNs}},
      // The clock was put back: the last line is the newest, whatever its time.
      {"the clock put back",
       {Check(k2027, 0), Check(k2027 - kHour, kSecond)},
       k2027 - kHour,
       TMeasure{k2027 - kHour, kSecond, 9'000'000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TPreviousRun previous = PreviousRunOf(c.records);
    EXPECT_EQ(previous.LastCheckMs, c.last_check_ms);
    ASSERT_EQ(previous.Baseline.has_value(), c.baseline.has_value());
    if (!c.baseline) continue;
    EXPECT_EQ(previous.Baseline->UnixMs, c.baseline->UnixMs);
    EXPECT_EQ(previous.Baseline->OffsetNs, c.baseline->OffsetNs);
    EXPECT_EQ(previous.Baseline->UncertaintyNs, c.baseline->UncertaintyNs);
  }
}

// The first check of a run is held to the history's newest sound record as
// a later one is to the check before: 500 ppm of the wall time since it,
// give or take what both measure, and never beyond the 1000 s.
TEST(ClockCheck, TheFirstStepOfARunIsHeldToTheHistory) {
  constexpr std::int64_t kDay = 24 * kHour;
  const struct {
    const char* name;
    std::optional<std::int64_t> ago_ms;  // the record's age at the start
    std::int64_t was_ns;                 // its offset
    std::int64_t offset_ns;              // the first check's
    TCheckAction action;
  } cases[] = {
      {"a first run", std::nullopt, 0, 999'000'000'000, TCheckAction::Stepped},
      {"an hour, 999 s", kHour, 0, 999'000'000'000, TCheckAction::Implausible},
      // An hour and the minute to the first check: 1.830 s and 5 ms.
      {"an hour, 1.8 s", kHour, 0, 1'800'000'000, TCheckAction::Stepped},
      {"an hour, 1.9 s", kHour, 0, -1'900'000'000, TCheckAction::Implausible},
      // Measured against a clock left 20 s slow: the change counts.
      {"an hour, 20 s left as it was", kHour, 20'000'000'000, 21'000'000'000, TCheckAction::Stepped},
      {"ten days, 999 s", 10 * kDay, 0, 999'000'000'000, TCheckAction::Implausible},
      {"ten days, 400 s", 10 * kDay, 0, 400'000'000'000, TCheckAction::Stepped},
      // Months: up to the 1000 s, as with no record.
      {"three months, 999 s", 90 * kDay, 0, 999'000'000'000, TCheckAction::Stepped},
      {"three months, 1001 s", 90 * kDay, 0, 1'001'000'000'000, TCheckAction::Held},
      // The wall clock now before the record: only the minute this run has
      // seen counts (30 ms).
      {"from the future, 0.6 s", -kHour, 0, 600'000'000, TCheckAction::Implausible},
      {"from the future, 0.4 s", -kHour, 0, 400'000'000, TCheckAction::None},
      {"from the future, 999 s", -kDay, 0, 999'000'000'000, TCheckAction::Implausible},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSchedule s;
    if (c.ago_ms) s.previous.Baseline = TPreviousRun::TMeasure{s.clock.wall - *c.ago_ms, c.was_ns, 5'000'000};
    s.check.Start(1, true);
    s.CheckWith(Agrees(c.offset_ns));
    EXPECT_EQ(s.check.Action(), c.action);
    EXPECT_EQ(s.steps.size(), c.action == TCheckAction::Stepped ? 1U : 0U);
    EXPECT_EQ(s.notices.size(), c.action == TCheckAction::Implausible || c.action == TCheckAction::Held ? 1U : 0U);
    // Read once a run.
    s.CheckWith(Agrees(0));
    EXPECT_EQ(s.history_reads, 1);
  }

  // Checks switched on from the menu are held to it too, though the
  // previous run's last check puts nothing off.
  TSchedule s;
  s.previous.LastCheckMs = s.clock.wall - 10 * kMinute;
  s.previous.Baseline = TPreviousRun::TMeasure{s.clock.wall - 10 * kMinute, 0, 5'000'000};
  s.check.Start(0, true);
  s.check.Change(1, true);
  EXPECT_EQ(s.timer.armed, kCheckSwitchOnDelay.count());
  s.CheckWith(Agrees(999'000'000'000));
  EXPECT_EQ(s.check.Action(), TCheckAction::Implausible);
  EXPECT_TRUE(s.steps.empty());
}

TEST(ClockCheck, SwitchingOnChecksSoonAndChangingOnlyKeepLeavesThePlan) {
  TSchedule s;
  s.check.Start(0, false);
  EXPECT_FALSE(s.timer.armed);
  s.check.Change(1, false);
  EXPECT_EQ(s.timer.armed, kCheckSwitchOnDelay.count());
  s.CheckWith(Agrees(0));
  const int starts = s.timer.starts;
  s.check.Change(1, true);
  EXPECT_EQ(s.timer.starts, starts);
  // Another period counts from the last check.
  s.clock.Pass(10 * kMinute);
  s.check.Change(2, true);
  EXPECT_EQ(s.timer.armed, 6 * kHour - 10 * kMinute);
  s.check.Change(0, true);
  EXPECT_FALSE(s.timer.armed);
  EXPECT_FALSE(s.check.DueMonotonicMs());
  EXPECT_EQ(s.check.TooltipLine(), "");
}

TEST(ClockCheck, KeepStepsBeyondHalfASecondAndWithin1000SecondsOnly) {
  const struct {
    const char* name;
    bool keep;
    std::int64_t offset_ns;
    bool system_keeps;
    std::string refusal;
    TCheckAction action;
    std::vector<std::int64_t> steps;
    std::string line;
  } cases[] = {
      {"checks only",
       false,
       5'000'000'000,
       false,
       "",
       TCheckAction::None,
       {},
       "Clock 5.000 s slow (NTP Pool, just now)"},
      {"half a second",
       true,
       500'000'000,
       false,
       "",
       TCheckAction::None,
       {},
       "Clock 0.500 s slow (NTP Pool, just now)"},
      {"just over",
       true,
       -501'000'000,
       false,
       "",
       TCheckAction::Stepped,
       {-501},
       "Clock set, it was 0.501 s fast (NTP Pool, just now)"},
      {"1000 s",
       true,
       1'000'000'000'000,
       false,
       "",
       TCheckAction::Stepped,
       {1'000'000},
       "Clock set, it was 1000.000 s slow (NTP Pool, just now)"},
      {"beyond 1000 s",
       true,
       1'000'001'000'000,
       false,
       "",
       TCheckAction::Held,
       {},
       "Clock 1000.001 s slow (NTP Pool, just now), not set: more than 1000 s"},
      {"refused",
       true,
       2'000'000'000,
       false,
       "Setting the clock is switched off",
       TCheckAction::NotSet,
       {2000},
       "Clock 2.000 s slow (NTP Pool, just now), not set: Setting the clock is switched off"},
      {"the system keeps it",
       true,
       2'000'000'000,
       true,
       "",
       TCheckAction::SystemKeeps,
       {},
       "Clock 2.000 s slow (NTP Pool, just now)\nthe system keeps the clock; Orvale checks only"},
      {"right", true, 400'000, false, "", TCheckAction::None, {}, "Clock right (NTP Pool, just now)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSchedule s;
    s.system_keeps = c.system_keeps;
    s.refusal = c.refusal;
    s.check.Start(1, c.keep);
    s.CheckWith(Agrees(c.offset_ns));
    EXPECT_EQ(s.check.Action(), c.action);
    EXPECT_EQ(s.steps, c.steps);
    EXPECT_EQ(s.check.TooltipLine(), c.line);
    EXPECT_EQ(s.notices.size(), c.action == TCheckAction::Held ? 1U : 0U);
  }
}

// "Only from authenticated servers": an offset nobody could forge on the
// way steps the clock, any other is shown and left.
TEST(ClockCheck, KeepOnlyFromAuthenticatedServers) {
  const struct {
    const char* name;
    bool only_authenticated;
    bool authenticated;
    TCheckAction action;
    std::vector<std::int64_t> steps;
    std::string line;
  } cases[] = {
      {"authenticated",
       true,
       true,
       TCheckAction::Stepped,
       {2000},
       "Clock set, it was 2.000 s slow (NTP Pool, authenticated, just now)"},
      {"plain",
       true,
       false,
       TCheckAction::NotSet,
       {},
       "Clock 2.000 s slow (NTP Pool, just now), not set: not authenticated"},
      {"plain, any server",
       false,
       false,
       TCheckAction::Stepped,
       {2000},
       "Clock set, it was 2.000 s slow (NTP Pool, just now)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSchedule s;
    s.check.Start(1, true, c.only_authenticated);
    TCheckResult result = Agrees(2'000'000'000);
    result.Authenticated = c.authenticated;
    s.CheckWith(result);
    EXPECT_EQ(s.check.Action(), c.action);
    EXPECT_EQ(s.steps, c.steps);
    EXPECT_EQ(s.check.TooltipLine(), c.line);
  }
  // Switched on later, from the menu: the next check keeps to it.
  TSchedule s;
  s.check.Start(1, true);
  s.check.Change(1, true, true);
  s.CheckWith(Agrees(2'000'000'000));
  EXPECT_EQ(s.check.Action(), TCheckAction::NotSet);
  EXPECT_TRUE(s.steps.empty());
}

// A step beyond the bound is recorded as held even where something else
// kept the clock from being set first (the history's record is what a
// later run judges the check by); with Keep off nothing is.
TEST(ClockCheck, AStepBeyondTheBoundIsRecordedHeldWhateverElseCameFirst) {
  const struct {
    const char* name;
    bool keep, system_keeps, only_authenticated;
    TCheckAction action;
    const char* record;  // the start of NotSetRecord
  } cases[] = {
      {"Keep", true, false, false, TCheckAction::Implausible,
       "not set: more than a clock drifts since the last check ("},
      {"the system keeps it", true, true, false, TCheckAction::SystemKeeps,
       "not set: more than a clock drifts since the last check ("},
      {"not authenticated", true, false, true, TCheckAction::NotSet,
       "not set: more than a clock drifts since the last check ("},
      {"Keep off", false, false, false, TCheckAction::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSchedule s;
    s.system_keeps = c.system_keeps;
    s.check.Start(1, c.keep, c.only_authenticated);
    s.CheckWith(Agrees(0));
    s.CheckWith(Agrees(999'000'000'000));
    EXPECT_EQ(s.check.Action(), c.action);
    const std::string record = s.check.NotSetRecord();
    EXPECT_EQ(record.substr(0, std::string(c.record).size()), c.record) << record;
    EXPECT_EQ(record.empty(), !*c.record) << record;
    EXPECT_TRUE(s.steps.empty());
  }
}

// A comparison whose agreeing servers are no majority of those listed (one
// liar answering, the others silent) steps nothing.
TEST(ClockCheck, TooFewOfTheServersListedStepNothing) {
  TSchedule s;
  s.check.Start(1, true);
  TCheckResult one = Agrees(999'000'000'000, "1 of 1 servers");
  one.MayStep = false;
  one.Agreeing = 1;
  one.Listed = 3;
  s.CheckWith(one);
  EXPECT_EQ(s.check.Action(), TCheckAction::TooFew);
  EXPECT_TRUE(s.steps.empty());
  EXPECT_EQ(s.check.TooltipLine(),
            "Clock 999.000 s slow (1 of 1 servers, just now), not set: only 1 of the 3 servers "
            "listed agree");
  EXPECT_EQ(s.check.NotSetRecord(), "not set: only 1 of the 3 servers listed agree");
}

TEST(ClockCheck, AnOffsetLeftToTheUserIsToldOnceUntilACheckComesBackWithinTheLimit) {
  TSchedule s;
  s.check.Start(1, true);
  s.CheckWith(Agrees(-3'600'000'000'000));
  s.CheckWith(Agrees(-3'600'000'000'000));
  ASSERT_EQ(s.notices.size(), 1U);
  EXPECT_EQ(s.notices[0],
            "The PC clock is 3600.000 s fast: more than 1000 seconds, so Orvale did not set it. Check it with \"Get "
            "Time\" and use \"Set Time\" if it is right.");
  s.CheckWith(Agrees(0));
  s.CheckWith(Agrees(-3'600'000'000'000));
  EXPECT_EQ(s.notices.size(), 2U);
  EXPECT_TRUE(s.steps.empty());
}

TEST(ClockCheck, TheTooltipLineAgesWithTheBeats) {
  TSchedule s;
  s.check.Start(1, false);
  EXPECT_EQ(s.check.TooltipLine(), "");
  s.CheckWith(Agrees(42'000'000));
  EXPECT_TRUE(s.check.Beat());
  EXPECT_EQ(s.check.TooltipLine(), "Clock 0.042 s slow (NTP Pool, just now)");
  s.clock.Pass(30'000);
  EXPECT_FALSE(s.check.Beat());
  s.clock.Pass(10 * kMinute);
  EXPECT_TRUE(s.check.Beat());
  EXPECT_EQ(s.check.TooltipLine(), "Clock 0.042 s slow (NTP Pool, 10 minutes ago)");
  s.CheckWith(Failed());
  EXPECT_EQ(s.check.TooltipLine(), "Clock check failed: no answer (NTP Pool, just now)");
}

TEST(ClockCheck, AgoText) {
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {-5, "just now"},           {59'999, "just now"},
      {kMinute, "1 minute ago"},  {59 * kMinute, "59 minutes ago"},
      {kHour, "1 hour ago"},      {47 * kHour + 59 * kMinute, "47 hours ago"},
      {48 * kHour, "2 days ago"},
  };
  for (const auto& c : cases) EXPECT_EQ(AgoText(c.ms), c.text) << c.ms;
}

TEST(ClockCheck, ResultOfAComparison) {
  const auto answered = [](const char* name, std::int64_t offset_ns, std::int64_t delay_ns = 2'000'000) {
    TServerAnswer a;
    a.Server = {name, std::string(name) + ".example"};
    a.Protocol = TTimeProtocol::Sntp;
    a.State = TAnswerState::Answered;
    a.Reading.Measured = true;
    a.OffsetNs = offset_ns;
    a.DelayNs = delay_ns;
    a.Interval = {offset_ns, delay_ns / 2};
    return a;
  };
  const auto failed = [](const char* name, bool offline) {
    TServerAnswer a;
    a.Server = {name, std::string(name) + ".example"};
    a.State = TAnswerState::Failed;
    a.Outcome = offline ? "Host not found (11001)" : "no answer";
    a.NoNetwork = offline;
    return a;
  };
  const struct {
    const char* name;
    std::vector<TServerAnswer> answers;
    bool compared;
    TKind kind;
    std::int64_t offset_ns;
    std::string server;
    std::string outcome;  // of the record
  } cases[] = {
      {"one server", {answered("Pool", 42'000'000)}, false, TKind::Agrees, 42'000'000, "Pool", "ok"},
      {"one silent", {failed("Pool", false)}, false, TKind::Failed, 0, "Pool", "no answer"},
      {"one offline", {failed("Pool", true)}, false, TKind::NoNetwork, 0, "Pool", "no network"},
      {"none selected", {}, false, TKind::Failed, 0, "", "no server selected"},
      {"a liar among three",
       {answered("A", 10'000'000), answered("B", 11'000'000), answered("Liar", 2'000'000'000)},
       true,
       TKind::Agrees,
       10'500'000,
       "2 of 3 servers",
       "ok"},
      {"no majority",
       {answered("A", 0), answered("B", 5'000'000'000), failed("C", false)},
       true,
       TKind::Failed,
       0,
       "",
       "no majority"},
      {"all offline", {failed("A", true), failed("B", true)}, true, TKind::NoNetwork, 0, "", "no network"},
      {"one offline among answers",
       {failed("A", true), answered("B", 0), answered("C", 1'000'000)},
       true,
       TKind::Agrees,
       500'000,
       "2 of 2 servers",
       "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCheckResult r = CheckResultOf(c.answers, c.compared);
    EXPECT_EQ(r.Kind, c.kind);
    EXPECT_EQ(r.Record.Event, THistoryEvent::Check);
    EXPECT_EQ(r.Record.Outcome, c.outcome);
    if (c.kind == TKind::Agrees) {
      EXPECT_EQ(r.OffsetNs, c.offset_ns);
      EXPECT_EQ(r.Record.OffsetNs, c.offset_ns);
      EXPECT_EQ(r.Server, c.server);
    } else if (!c.server.empty()) {
      EXPECT_EQ(r.Server, c.server);
    }
  }
}

TEST(ClockCheck, AComparisonIsAuthenticatedOnlyWhenEveryAgreeingServerIs) {
  const auto answered = [](const char* name, std::int64_t offset_ns, bool authenticated) {
    TServerAnswer a;
    a.Server = {name, std::string(name) + ".example"};
    a.Protocol = authenticated ? TTimeProtocol::Nts : TTimeProtocol::Sntp;
    a.State = TAnswerState::Answered;
    a.Reading.Measured = true;
    a.Reading.Authenticated = authenticated;
    a.OffsetNs = offset_ns;
    a.DelayNs = 2'000'000;
    a.Interval = {offset_ns, 1'000'000};
    return a;
  };
  EXPECT_TRUE(CheckResultOf({answered("A", 0, true)}, false).Authenticated);
  EXPECT_FALSE(CheckResultOf({answered("A", 0, false)}, false).Authenticated);
  // A plain liar outvoted takes nothing away; a plain server agreeing does.
  EXPECT_TRUE(
      CheckResultOf({answered("A", 0, true), answered("B", 0, true), answered("Liar", 9'000'000'000, false)}, true)
          .Authenticated);
  EXPECT_FALSE(
      CheckResultOf({answered("A", 0, true), answered("B", 0, false), answered("C", 0, true)}, true).Authenticated);
}

// The tooltip's seconds take the locale's decimal sign.
TEST(ClockCheck, TheTooltipWritesTheLocalesDecimalSign) {
  const fixtures::TScopedFormatSettings comma(fixtures::TScopedFormatSettings::Comma());
  TSchedule s;
  s.check.Start(1, false);
  s.CheckWith(Agrees(5'000'000'000));
  EXPECT_EQ(s.check.TooltipLine(), "Clock 5,000 s slow (NTP Pool, just now)");
  s.CheckWith(Agrees(400'000));
  EXPECT_EQ(s.check.TooltipLine(), "Clock right (NTP Pool, just now)");
  // A step held for a lie: told with a comma, recorded (in the history
  // file) with a point.
  TSchedule keep;
  keep.check.Start(1, true);
  keep.CheckWith(Agrees(999'000'000'000, "Liar"));
  keep.CheckWith(Agrees(999'000'000'000, "Liar"));
  ASSERT_EQ(keep.check.Action(), TCheckAction::Implausible);
  ASSERT_EQ(keep.notices.size(), 1U);
  EXPECT_EQ(keep.notices[0].rfind("The PC clock is 999,000 s slow: ", 0), 0U) << keep.notices[0];
  EXPECT_TRUE(std::regex_match(keep.check.NotSetRecord(), std::regex(R"(not set: .* \(\d+\.\d{3} s\))")))
      << keep.check.NotSetRecord();
}
