#include "timekeeping/getset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>
#include <variant>

#include "fixtures/fake_system_clock.h"

namespace {

// Answers fetches from a script: a time (with an SNTP offset when
// measured), or a failure.
class TScriptedTimeSource : public TTimeSource {
public:
  struct TFailure {
    std::string message;
  };
  void Answer(TDateTime t) { script_.push_back(TTimeReading{t}); }
  // An SNTP reading: the server time shown and the offset it measured.
  void AnswerMeasured(TDateTime t, std::int64_t offset_ns) {
    TTimeReading reading{t};
    reading.Measured = true;
    reading.OffsetNs = offset_ns;
    script_.push_back(reading);
  }
  void Fail(std::string message = "Connection refused") { script_.push_back(TFailure{std::move(message)}); }

  TTimeReading Fetch(const std::string& host, TSystemClock&) override {
    hosts.push_back(host);
    if (script_.empty()) throw Exception("no answer scripted");
    const auto next = script_.front();
    script_.pop_front();
    if (const auto* failure = std::get_if<TFailure>(&next)) throw Exception(failure->message);
    return std::get<TTimeReading>(next);
  }

  std::vector<std::string> hosts;

private:
  std::deque<std::variant<TTimeReading, TFailure>> script_;
};

class TRecordingView : public TGetSetView {
public:
  void ShowInformation(const std::string& text) override { informations.push_back(text); }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  void Beep() override { ++beeps; }
  void OffsetDisplayChanged() override { ++display_changes; }
  void ShowHeldOffset(const std::string& text) override { held.push_back(text); }

  std::vector<std::string> informations, warnings, held;
  int beeps = 0;
  int display_changes = 0;
};

constexpr double kSecond = 1.0 / 86400.0;
constexpr std::int64_t kNs = 1000000000;
const TDateTime kPcTime = EncodeDate(1998, 10, 23) + EncodeTime(14, 30, 2, 0);
const std::string kServer = "[ Lab ]- 10.0.0.5";
const std::string kFourLines =
    "Error occured while trying connect to server, it can be coused by:\r"
    "1) You are not connected to the Internet;\r"
    "2) Selected server is busy;\r"
    "3) Selected server does not understand this command.";

// A workflow of its own on a PC clock at `pc`, for a row of a table.
struct TOwnWorkflow {
  TOwnWorkflow(TTimeSource& source, TDateTime pc, TDateTime build, const TFormatSettings& format)
      : clock{pc}, workflow{source, clock, view, format} {
    workflow.SetBuildDate(build);
  }
  TFakeSystemClock clock;
  TRecordingView view;
  TGetSet workflow;
};

struct GetSetTest : testing::Test {
  TScriptedTimeSource source;
  TFakeSystemClock clock{kPcTime};
  TRecordingView view;
  TFormatSettings english = TFormatSettings::English();
  TGetSet workflow{source, clock, view, english};

  // The PC times here lie in October 1998 (kPcTime, and the label
  // "23.10.1998 14:30:05 (3)" of a server three seconds ahead): a build
  // date of 1990 refuses none of them.
  void SetUp() override { workflow.SetBuildDate(EncodeDate(1990, 1, 1)); }

  // A successful get of a server `seconds` ahead.
  void GetOffset(double seconds) {
    source.Answer(kPcTime + seconds * kSecond);
    clock.SetNow(kPcTime);
    ASSERT_TRUE(workflow.Get(kServer));
  }
};

TEST_F(GetSetTest, NothingSelected) {
  EXPECT_FALSE(workflow.Get(""));
  EXPECT_EQ(view.informations, std::vector<std::string>{"Please select the host!"});
  EXPECT_TRUE(source.hosts.empty());
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(workflow.LabelText(), "");
  EXPECT_FALSE(workflow.SetEnabled());
}

TEST_F(GetSetTest, SuccessShowsServerTimeAndOffset) {
  source.Answer(kPcTime + 3 * kSecond);
  EXPECT_TRUE(workflow.Get(kServer));
  EXPECT_EQ(source.hosts, std::vector<std::string>{"10.0.0.5"});
  EXPECT_EQ(workflow.LabelText(), "23.10.1998 14:30:05 (3)");
  EXPECT_EQ(workflow.TimeOffset(), 3);
  EXPECT_TRUE(workflow.SetEnabled());
  EXPECT_EQ(view.display_changes, 1);
  EXPECT_TRUE(view.warnings.empty() && view.informations.empty());

  // A server behind the PC, at midnight: no time part, a minus sign.
  source.Answer(EncodeDate(1998, 10, 23));
  clock.SetNow(EncodeDate(1998, 10, 23) + 62 * kSecond);
  EXPECT_TRUE(workflow.Get(kServer));
  EXPECT_EQ(workflow.LabelText(), "23.10.1998 (-62)");
  EXPECT_EQ(workflow.TimeOffset(), -62);
}

TEST_F(GetSetTest, OffsetRoundsHalfToEven) {
  const struct {
    double seconds;
    int offset;
  } cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},
               {0.499, 0}, {0.501, 1}, {-0.6, -1}, {0, 0},     {86400.0 * 365, 86400 * 365}};
  for (const auto& c : cases) {
    // The server's reply is at whole milliseconds, so the differences
    // above are exact.
    const TDateTime now = EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0);
    source.Answer(UnixMsToDateTime(DateTimeToUnixMs(now) + static_cast<std::int64_t>(c.seconds * 1000)));
    clock.SetNow(now);
    ASSERT_TRUE(workflow.Get(kServer)) << c.seconds;
    EXPECT_EQ(workflow.TimeOffset(), c.offset) << c.seconds;
  }
}

TEST_F(GetSetTest, FailedGetWarnsAndChangesNothing) {
  GetOffset(3);
  const std::string label = workflow.LabelText();
  source.Fail();
  EXPECT_FALSE(workflow.Get(kServer));
  EXPECT_EQ(view.warnings, std::vector<std::string>{kFourLines});
  EXPECT_EQ(workflow.LabelText(), label);
  EXPECT_EQ(workflow.TimeOffset(), 3);
  EXPECT_TRUE(workflow.SetEnabled());
  EXPECT_EQ(view.display_changes, 1);
  EXPECT_TRUE(clock.SetCalls().empty());
}

TEST_F(GetSetTest, OffsetBeyond32BitsIsADoubtfulReply) {
  // A reply that decodes to 1900 (a short or wrapped count) is some 3.1e9
  // seconds off: no offset a 32-bit field can hold, so the get fails.
  source.Answer(EncodeDate(1900, 1, 1));
  EXPECT_FALSE(workflow.Get(kServer));
  EXPECT_EQ(view.warnings, std::vector<std::string>{kFourLines});
  EXPECT_EQ(workflow.TimeOffset(), 0);
  EXPECT_FALSE(workflow.SetEnabled());
}

TEST_F(GetSetTest, SetAppliesTheOffsetInOneCallAcrossMidnight) {
  GetOffset(3);
  // The PC reads 23:59:58.5; three seconds on is the next day. One call
  // sets date and time together, from one reading of the clock.
  clock.SetNow(EncodeDate(1998, 10, 23) + EncodeTime(23, 59, 58, 500));
  clock.AdvancePerReading(2 * kSecond);
  workflow.Set();
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  const auto& call = clock.SetCalls()[0];
  EXPECT_EQ(std::vector<int>({call.Year, call.Month, call.Day, call.Hour, call.Minute, call.Second, call.Millisecond}),
            std::vector<int>({1998, 10, 24, 0, 0, 1, 500}));
  EXPECT_EQ(view.beeps, 1);
  EXPECT_EQ(workflow.LabelText(), "");
  EXPECT_EQ(workflow.TimeOffset(), 0);
  EXPECT_FALSE(workflow.SetEnabled());

  // A second set does nothing.
  workflow.Set();
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(view.beeps, 1);
}

TEST_F(GetSetTest, SetWithOffsetZeroLeavesTheClockAlone) {
  GetOffset(0.2);
  EXPECT_EQ(workflow.LabelText(), "23.10.1998 14:30:02 (0)");
  EXPECT_TRUE(workflow.SetEnabled());
  workflow.Set();
  EXPECT_TRUE(clock.SetCalls().empty());
  EXPECT_EQ(view.beeps, 0);
  EXPECT_EQ(workflow.LabelText(), "");
  EXPECT_FALSE(workflow.SetEnabled());
}

TEST_F(GetSetTest, RefusedSetWarnsWithTheReasonAndKeepsTheDisplay) {
  GetOffset(-7);
  const std::string label = workflow.LabelText();
  clock.Refuse("Automatic time synchronization is enabled", "org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
  workflow.Set();
  EXPECT_EQ(view.warnings,
            std::vector<std::string>{"The PC clock was not set:\rAutomatic time synchronization is enabled"});
  EXPECT_EQ(view.beeps, 0);
  EXPECT_EQ(workflow.LabelText(), label);
  EXPECT_EQ(workflow.TimeOffset(), -7);
  EXPECT_TRUE(workflow.SetEnabled());

  // The user switches the sync off and tries again.
  clock.Accept();
  workflow.Set();
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(view.beeps, 1);
  EXPECT_FALSE(workflow.SetEnabled());
}

TEST_F(GetSetTest, SelectionChangeClearsTheDisplay) {
  GetOffset(5);
  workflow.SelectionChanged();
  EXPECT_EQ(workflow.LabelText(), "");
  EXPECT_EQ(workflow.TimeOffset(), 0);
  EXPECT_FALSE(workflow.SetEnabled());
  // A get-and-set that then fails does not touch the clock.
  source.Fail();
  workflow.GetAndSet(kServer);
  EXPECT_TRUE(clock.SetCalls().empty());
  EXPECT_EQ(view.beeps, 0);
}

TEST_F(GetSetTest, GetAndSet) {
  // Success: fetch, then set by the new offset.
  source.Answer(kPcTime + 4 * kSecond);
  workflow.GetAndSet(kServer);
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(clock.SetCalls()[0].Second, 6);
  EXPECT_EQ(view.beeps, 1);
  EXPECT_FALSE(workflow.SetEnabled());

  // After a failed get the clock is not changed, even with an earlier
  // offset still shown; the display stays for a deliberate Set.
  GetOffset(9);
  source.Fail();
  workflow.GetAndSet(kServer);
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(view.warnings, std::vector<std::string>{kFourLines});
  EXPECT_EQ(workflow.TimeOffset(), 9);
  EXPECT_TRUE(workflow.SetEnabled());

  // Nothing selected: the notice, and no set.
  workflow.SelectionChanged();
  workflow.GetAndSet("");
  EXPECT_EQ(view.informations, std::vector<std::string>{"Please select the host!"});
  EXPECT_EQ(clock.SetCalls().size(), 1u);
}

TEST_F(GetSetTest, MeasuredOffsetsAreShownAndKeptToTheMillisecond) {
  const struct {
    std::int64_t offset_ns;
    const char* shown;
    std::int64_t ms;
    int seconds;
  } rows[] = {
      {42000000, "(0.042)", 42, 0},     {-1250000000, "(-1.250)", -1250, -1},
      {-42000000, "(-0.042)", -42, 0},  {0, "(0.000)", 0, 0},
      {500000, "(0.000)", 0, 0},         // half a millisecond: the even 0
      {1500000, "(0.002)", 2, 0},        // and the even 2
      {2500000000, "(2.500)", 2500, 2},  // whole seconds round half to even too
      {-999999, "(-0.001)", -1, 0},     {3600000000000, "(3600.000)", 3600000, 3600},
  };
  for (const auto& row : rows) {
    // The label's time is the server's; the offset is the one measured,
    // whatever the PC clock reads now.
    source.AnswerMeasured(kPcTime + 3 * kSecond, row.offset_ns);
    clock.SetNow(kPcTime + 100 * kSecond);
    ASSERT_TRUE(workflow.Get(kServer)) << row.offset_ns;
    EXPECT_EQ(workflow.LabelText(), std::string("23.10.1998 14:30:05 ") + row.shown);
    EXPECT_EQ(workflow.TimeOffsetMs(), row.ms) << row.offset_ns;
    EXPECT_EQ(workflow.TimeOffset(), row.seconds) << row.offset_ns;
  }
  // With the decimal sign of the user's numbers: a German reader takes
  // "3.000" for three thousand. Whole seconds have no sign to change.
  TFormatSettings german = english;
  german.DecimalSeparator = ",";
  TOwnWorkflow own(source, kPcTime, EncodeDate(1990, 1, 1), german);
  source.AnswerMeasured(kPcTime + 3 * kSecond, -1250000000);
  ASSERT_TRUE(own.workflow.Get(kServer));
  EXPECT_EQ(own.workflow.LabelText(), "23.10.1998 14:30:05 (-1,250)");
  source.Answer(kPcTime + 3 * kSecond);
  ASSERT_TRUE(own.workflow.Get(kServer));
  EXPECT_EQ(own.workflow.LabelText(), "23.10.1998 14:30:05 (3)");
}

TEST_F(GetSetTest, SetAppliesAMeasuredOffsetToTheMillisecond) {
  source.AnswerMeasured(kPcTime, -1250000000);
  ASSERT_TRUE(workflow.Get(kServer));
  clock.SetNow(kPcTime + EncodeTime(0, 0, 0, 100));
  workflow.Set();
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  const auto& call = clock.SetCalls()[0];
  EXPECT_EQ(std::vector<int>({call.Year, call.Month, call.Day, call.Hour, call.Minute, call.Second, call.Millisecond}),
            std::vector<int>({1998, 10, 23, 14, 30, 0, 850}));
  EXPECT_EQ(view.beeps, 1);

  // A measured offset under half a millisecond is none: nothing is set.
  source.AnswerMeasured(kPcTime, 400000);
  ASSERT_TRUE(workflow.Get(kServer));
  workflow.Set();
  EXPECT_EQ(clock.SetCalls().size(), 1u);
}

TEST_F(GetSetTest, AServerTimeBeforeTheBuildDateIsAFailedGet) {
  workflow.SetBuildDate(EncodeDate(2026, 12, 1));
  clock.SetNow(EncodeDate(2026, 12, 22));
  // Zeros from a Time Protocol server are 2036, a wrapped or stale count is
  // anything; either protocol, a day before the build is refused and the
  // day itself is accepted.
  source.Answer(EncodeDate(2026, 11, 30) + EncodeTime(23, 59, 59, 999));
  source.AnswerMeasured(EncodeDate(1970, 1, 1), -1800000000000000000);
  source.Answer(EncodeDate(2026, 12, 1));
  EXPECT_EQ(workflow.GetAndSet(kServer), TGetSetOutcome::NotFetched);
  EXPECT_EQ(workflow.FailureReason(),
            "The server's time 30.11.2026 23:59:59 is earlier than this program's build date 01.12.2026");
  EXPECT_EQ(workflow.GetAndSet(kServer), TGetSetOutcome::NotFetched);
  EXPECT_EQ(view.warnings, std::vector<std::string>(2, kFourLines));
  EXPECT_TRUE(clock.SetCalls().empty());
  EXPECT_FALSE(workflow.SetEnabled());
  EXPECT_TRUE(workflow.Get(kServer));
  EXPECT_EQ(workflow.FailureReason(), "");
}

// What Set would make of the PC clock is held to the build date too: an
// SNTP offset comes from timestamps other than the one shown, and a Time
// Protocol offset is rounded to the second.
TEST_F(GetSetTest, ATimeToSetBeforeTheBuildDateIsAFailedGet) {
  const TDateTime build = EncodeDate(2026, 12, 1);
  const double ms = kSecond / 1000;
  const struct {
    const char* what;
    TDateTime pc, server;
    std::optional<std::int64_t> offset_ns;  // measured (SNTP), else none
    bool refused;
  } rows[] = {
      {"SNTP: the time shown after, the step before", build + 20, build + 20, -21LL * 86400 * kNs, true},
      {"SNTP: the step lands on the build date", build + 20, build + 20, -20LL * 86400 * kNs, false},
      {"SNTP: the step lands a millisecond before", build + 20, build + 20, -20LL * 86400 * kNs - 1000000, true},
      // 2.5 s rounds to 2: the clock would be set 0.3 s before the build.
      {"Time Protocol: rounded below the build date", build - 2300 * ms, build + 200 * ms, std::nullopt, true},
      {"Time Protocol: rounded up onto it", build - 1300 * ms, build + 200 * ms, std::nullopt, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TOwnWorkflow own(source, row.pc, build, english);
    TFakeSystemClock& pc_clock = own.clock;
    TGetSet& get_set = own.workflow;
    if (row.offset_ns)
      source.AnswerMeasured(row.server, *row.offset_ns);
    else
      source.Answer(row.server);
    EXPECT_EQ(get_set.GetAndSet(kServer), row.refused ? TGetSetOutcome::NotFetched : TGetSetOutcome::Done);
    EXPECT_EQ(pc_clock.SetCalls().size(), row.refused ? 0u : 1u);
    if (!row.refused) continue;
    EXPECT_EQ(own.view.warnings, std::vector<std::string>{kFourLines});
    EXPECT_TRUE(get_set.FailureReason().starts_with("The time that would be set ")) << get_set.FailureReason();
    EXPECT_TRUE(get_set.FailureReason().ends_with(" is earlier than this program's build date 01.12.2026"))
        << get_set.FailureReason();
  }
}

TEST_F(GetSetTest, UnattendedGetAndSetStepsAtMost1000Seconds) {
  const TDateTime build = EncodeDate(2026, 12, 1);
  const TDateTime pc = EncodeDate(2026, 12, 22) + EncodeTime(8, 0, 0, 0);
  const struct {
    double offset_s;
    bool measured;
    TGetSetMode mode;
    TDateTime pc_time;
    TGetSetOutcome outcome;
  } rows[] = {
      {1000, false, TGetSetMode::Unattended, pc, TGetSetOutcome::Done},
      {-1000, false, TGetSetMode::Unattended, pc, TGetSetOutcome::Done},
      {1001, false, TGetSetMode::Unattended, pc, TGetSetOutcome::Held},
      {-1001, false, TGetSetMode::Unattended, pc, TGetSetOutcome::Held},
      {1000.001, true, TGetSetMode::Unattended, pc, TGetSetOutcome::Held},
      {-1000.001, true, TGetSetMode::Unattended, pc, TGetSetOutcome::Held},
      {999.999, true, TGetSetMode::Unattended, pc, TGetSetOutcome::Done},
      // A PC clock before the build date has lost its time: any step.
      {86400.0 * 400, false, TGetSetMode::Unattended, EncodeDate(2025, 11, 20), TGetSetOutcome::Done},
      // The user's own command: any step.
      {86400.0 * 3, true, TGetSetMode::Asked, pc, TGetSetOutcome::Done},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offset_s);
    TOwnWorkflow own(source, row.pc_time, build, english);
    TFakeSystemClock& pc_clock = own.clock;
    TRecordingView& seen = own.view;
    TGetSet& unattended = own.workflow;
    const TDateTime server = row.pc_time + row.offset_s * kSecond;
    if (row.measured)
      source.AnswerMeasured(server, static_cast<std::int64_t>(std::llround(row.offset_s * 1e9)));
    else
      source.Answer(server);
    EXPECT_EQ(unattended.GetAndSet(kServer, row.mode), row.outcome);
    if (row.outcome == TGetSetOutcome::Done) {
      EXPECT_EQ(pc_clock.SetCalls().size(), 1u);
      EXPECT_TRUE(seen.held.empty());
      EXPECT_FALSE(unattended.SetEnabled());
      continue;
    }
    // Held: nothing set, the time and offset on show, the warning, and
    // "Set Time" left to the user, who can then apply it.
    EXPECT_TRUE(pc_clock.SetCalls().empty());
    EXPECT_EQ(seen.held, std::vector<std::string>{"The PC clock was not set at start-up: the server's time differs "
                                                  "from it by more than 1000 seconds.\rCheck the time shown and use "
                                                  "\"Set Time\" if it is right."});
    EXPECT_TRUE(unattended.SetEnabled());
    EXPECT_EQ(unattended.LabelText(), DateTimeToStr(server, english) + " (" +
                                          (row.measured ? (row.offset_s > 0 ? "1000.001" : "-1000.001")
                                                        : (row.offset_s > 0 ? "1001" : "-1001")) +
                                          ")");
    unattended.Set();
    EXPECT_EQ(pc_clock.SetCalls().size(), 1u);
    EXPECT_EQ(seen.beeps, 1);
  }
}

}  // namespace

// A get measured apart (on a thread of its own) is shown as Get shows it;
// one measured across a step of the clock that the workflow made meanwhile
// (the Compare window's Set Time, a Set) measured the clock as it was: it
// counts as failed, and a Get and Set after it does not step again.
TEST_F(GetSetTest, AGetMeasuredAcrossAStepCountsAsFailed) {
  const std::optional<TGetRequest> request = workflow.Ask(kServer);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->Server, "Lab");
  EXPECT_EQ(request->Host, "10.0.0.5");
  source.Answer(kPcTime + 3 * kSecond);
  TGetResult result = workflow.Measure(*request);
  EXPECT_TRUE(result.Sound);
  EXPECT_EQ(view.display_changes, 0) << "measuring shows nothing";
  EXPECT_TRUE(workflow.Accept(result));
  EXPECT_EQ(workflow.LabelText(), "23.10.1998 14:30:05 (3)");

  const std::optional<TGetRequest> later = workflow.Ask(kServer);
  source.Answer(kPcTime + 3 * kSecond);
  result = workflow.Measure(*later);
  ASSERT_TRUE(workflow.SetByOffset(3000, "Compare"));
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(workflow.AcceptAndSet(result), TGetSetOutcome::NotFetched);
  EXPECT_EQ(clock.SetCalls().size(), 1u) << "one measurement, one step";
  EXPECT_EQ(view.warnings, std::vector<std::string>{kFourLines});
  EXPECT_EQ(workflow.FailureReason(), "The PC clock was set while the server was asked");
  // The same for a step another holder made, told of by the clock.
  const std::optional<TGetRequest> third = workflow.Ask(kServer);
  source.Answer(kPcTime + 3 * kSecond);
  result = workflow.Measure(*third);
  workflow.ClockStepped();
  EXPECT_FALSE(workflow.Accept(result));
  EXPECT_EQ(view.warnings.size(), 2u);
}

// What the program run as administrator did is taken as this workflow's own
// get and set: recorded, told to the clock's listeners, shown.
TEST_F(GetSetTest, ASetReportIsRecordedToldAndShownAsTheWorkflowsOwn) {
  const struct {
    const char* what;
    TSetReport report;
    std::vector<std::int64_t> told;  // the steps the clock's listeners hear of
    int beeps;
    bool display_kept;
    std::vector<std::string> warnings;
    std::vector<std::string> history;  // event and outcome of each record
  } cases[] = {
      {"set", {TSetReport::TOutcome::Set, 2'500'000'000, ""}, {2'500'000'000}, 1, false, {}, {"get ok", "set ok"}},
      {"nothing to set", {TSetReport::TOutcome::Set, 0, ""}, {}, 0, false, {}, {"get ok"}},
      {"refused",
       {TSetReport::TOutcome::NotSet, 3 * kNs, "Access is denied."},
       {},
       0,
       true,
       {"The PC clock was not set:\rAccess is denied."},
       {"get ok", "set not set: Access is denied."}},
      {"not fetched",
       {TSetReport::TOutcome::NotFetched, 0, "Connection refused (10061)"},
       {},
       0,
       true,
       {"The PC clock was not set:\rConnection refused (10061)"},
       {"get Connection refused (10061)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TOwnWorkflow own(source, kPcTime, EncodeDate(1990, 1, 1), english);
    std::vector<THistoryRecord> records;
    own.workflow.SetRecorder([&records](THistoryRecord r) { records.push_back(std::move(r)); });
    std::vector<std::int64_t> told;
    const auto listening = own.clock.OnStep([&told](std::int64_t offset_ns) { told.push_back(offset_ns); });
    source.Answer(kPcTime + 3 * kSecond);
    ASSERT_TRUE(own.workflow.Get(kServer));
    records.clear();
    const std::uint64_t steps = own.workflow.Steps();

    own.workflow.TakeSetReport(c.report, "Lab", "10.0.0.5");
    EXPECT_EQ(told, c.told);
    EXPECT_TRUE(own.clock.SetCalls().empty()) << "the clock was set elsewhere, not here";
    EXPECT_EQ(own.view.beeps, c.beeps);
    EXPECT_EQ(own.workflow.SetEnabled(), c.display_kept);
    EXPECT_EQ(own.workflow.LabelText().empty(), !c.display_kept);
    EXPECT_EQ(own.view.warnings, c.warnings);
    // A get still out when the clock moved measures the clock as it was.
    EXPECT_EQ(own.workflow.Steps() != steps, !c.told.empty());
    std::vector<std::string> history;
    for (const THistoryRecord& r : records) {
      history.push_back(std::string(HistoryEventName(r.Event)) + " " + r.Outcome);
      EXPECT_EQ(r.Server, "Lab");
      EXPECT_EQ(r.Host, "10.0.0.5");
      if (r.Event == THistoryEvent::Set) {
        EXPECT_EQ(r.ClockSet, c.report.Outcome == TSetReport::TOutcome::Set);
      }
      if (r.Outcome == "ok") {
        EXPECT_EQ(r.OffsetNs, c.report.OffsetNs);
      }
    }
    EXPECT_EQ(history, c.history);
  }
}
