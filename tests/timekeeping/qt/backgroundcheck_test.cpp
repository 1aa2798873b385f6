// The background check against loopback servers (fake schedule clock and
// timer; a PC clock whose steps are recorded and move both its reading, as
// the loopback servers see it, and the schedule's wall clock): what each
// check records, steps and tells; never a box.
#include "timekeeping/qt/backgroundcheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "fixtures/fake_system_clock.h"
#include "fixtures/scratch_dir.h"
#include "fixtures/sntp_server.h"
#include "platform/sockets.h"
#include "support/fake_check_clock.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TSntpReply;
using fixtures::TSntpServer;

// A lookup that fails as it does with no network (EAI_AGAIN).
class TOfflineSource final : public TTimeSource {
public:
  TTimeReading Fetch(const std::string& host, TSystemClock&) override {
    throw EResolveError(host, sockets::kErrTryAgain);
  }
};

constexpr auto Item = fixtures::ServerItem;
constexpr auto Honest = fixtures::HonestReply;

bool AnyBoxShown() {
  for (const QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<const QMessageBox*>(widget) && widget->isVisible()) return true;
  return QApplication::activeModalWidget() != nullptr;
}

struct TCheckUnderTest {
  TScratchDir dir;
  TShiftedClock clock;
  TFakeCheckClock check_clock;
  // A step moves the wall clock the schedule reads too.
  TSystemClock::TStepSubscription wall_follows =
      clock.OnStep([this](std::int64_t offset_ns) { check_clock.wall += offset_ns / 1'000'000; });
  TFakeCheckTimer check_timer;
  std::vector<std::string> items;
  std::string selected;
  bool system_keeps = false;
  std::vector<QString> notices;
  int tooltip_changes = 0;
  TServerComparison::TSourceFactory factory;
  std::chrono::milliseconds timeout = 500ms;
  std::unique_ptr<TBackgroundCheck> check;

  std::string HistoryPath() const { return dir.Path() + kHistoryFileName; }

  void Make() {
    TBackgroundCheck::TServices services;
    services.Clock = &clock;
    static TOfflineSource unused;
    services.Source = &unused;  // a step fetches nothing
    services.BuildDate = EncodeDate(2000, 1, 1);
    services.HistoryPath = HistoryPath();
    services.ServerItems = [this] { return items; };
    services.Selected = [this] { return selected; };
    services.CheckClock = &check_clock;
    services.CheckTimer = &check_timer;
    services.Timeout = timeout;
    services.SourceFactory = factory;
    services.SystemKeepsClock = [this] { return system_keeps; };
    services.Notify = [this](const QString& text) { notices.push_back(text); };
    services.TooltipChanged = [this] { ++tooltip_changes; };
    check = std::make_unique<TBackgroundCheck>(std::move(services));
  }

  // Every hour; the first check run to its end.
  void CheckOnce(bool keep, bool compare) {
    Make();
    check->Start(static_cast<int>(TCheckEvery::Hour), keep, compare);
    RunDueCheck();
  }
  // Lets the armed timer run out (the stand-in clock passes that long) and
  // the check it starts come to its end.
  void RunDueCheck() {
    ASSERT_TRUE(check_timer.armed);
    check_clock.Pass(*check_timer.armed);
    check_timer.armed.reset();
    check->TimerFired();
    ASSERT_TRUE(check->Checking());
    EXPECT_FALSE(AnyBoxShown());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !check->Checking(); }, 5000));
  }
};

}  // namespace

TEST(BackgroundCheck, TheSelectedServerAheadIsSteppedToWhenKeepIsOn) {
  TSntpServer ahead(Honest(2000));
  TCheckUnderTest t;
  t.selected = Item("Ahead", ahead);
  const std::int64_t wall_before = t.check_clock.wall + kCheckSettleDelay.count();
  t.CheckOnce(true, false);
  const std::vector<THistoryRecord> records = ReadHistory(t.HistoryPath());
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].Event, THistoryEvent::Check);
  EXPECT_EQ(records[0].Server, "Ahead");
  EXPECT_EQ(records[0].Protocol, "sntp");
  ASSERT_TRUE(records[0].OffsetNs && records[0].DelayNs);
  // Measured against the clock, true within half its round trip (and the
  // microsecond a reading resolves).
  const std::int64_t offset_ns = *records[0].OffsetNs;
  EXPECT_LE(std::llabs(offset_ns - 2'000'000'000), *records[0].DelayNs / 2 + 1'000) << offset_ns;
  // Stepped once, by what was measured, without a password dialog for a
  // set nobody asked for; the user's sets may ask.
  EXPECT_EQ(t.clock.Steps(), std::vector<std::int64_t>{NearestMillisecond(offset_ns) * 1'000'000});
  EXPECT_FALSE(t.clock.AskedWhenStepped());
  EXPECT_TRUE(t.clock.MayAsk());
  EXPECT_EQ(t.check_clock.wall, wall_before + NearestMillisecond(offset_ns));
  EXPECT_EQ(t.check->Schedule().Action(), TCheckAction::Stepped);
  EXPECT_EQ(t.check->TooltipLine(), "Clock set, it was " + SecondsText(offset_ns, 3) + " s slow (Ahead, just now)");
  EXPECT_EQ(records[1].Event, THistoryEvent::Set);
  EXPECT_TRUE(records[1].ClockSet);
  EXPECT_EQ(t.check_timer.armed, 3'600'000);
  EXPECT_GE(t.tooltip_changes, 1);
  EXPECT_FALSE(AnyBoxShown());
}

// A loopback server whose lie grows by 999 s with every answer, Keep on,
// a check every hour (the hours passed by the stand-in clock): the first
// step is made, then the clock stays where it is, and says so once.
TEST(BackgroundCheck, ALyingServerGetsOneStepThenIsHeld) {
  std::vector<TSntpReply> lies;
  for (int answer = 1; answer <= 4; ++answer) lies.push_back(Honest(999'000LL * answer));
  TSntpServer liar(std::move(lies));
  TCheckUnderTest t;
  t.selected = Item("Liar", liar);
  t.CheckOnce(true, false);
  ASSERT_EQ(t.clock.Steps().size(), 1U);
  for (int hour = 1; hour <= 3; ++hour) t.RunDueCheck();
  EXPECT_EQ(t.clock.Steps().size(), 1U);
  EXPECT_EQ(liar.Requests(), 4);
  EXPECT_EQ(t.check->Schedule().Action(), TCheckAction::Held);
  // The check after the step (999 s off again, within the two round trips
  // and the step's millisecond), and the step not made.
  const std::vector<THistoryRecord> records = ReadHistory(t.HistoryPath());
  ASSERT_GE(records.size(), 4U);
  ASSERT_TRUE(records[0].DelayNs && records[2].OffsetNs && records[2].DelayNs);
  EXPECT_LE(std::llabs(*records[2].OffsetNs - 999'000'000'000),
            *records[0].DelayNs / 2 + *records[2].DelayNs / 2 + 500'000 + 2'000);
  // Told once, with that offset (the history keeps it to the microsecond).
  ASSERT_EQ(t.notices.size(), 1U);
  const QRegularExpressionMatch told =
      QRegularExpression(
          QStringLiteral("^The PC clock is (\\d+\\.\\d{3}) s slow: more than a clock drifts since the last check \\("))
          .match(t.notices[0]);
  ASSERT_TRUE(told.hasMatch()) << t.notices[0].toStdString();
  EXPECT_LE(std::abs(told.captured(1).toDouble() - static_cast<double>(*records[2].OffsetNs) / 1e9), 0.0006)
      << t.notices[0].toStdString();
  EXPECT_EQ(records[3].Event, THistoryEvent::Set);
  EXPECT_FALSE(records[3].ClockSet);
  EXPECT_EQ(records[3].Outcome.rfind("not set: more than a clock drifts since the last check (", 0), 0U)
      << records[3].Outcome;
  EXPECT_FALSE(AnyBoxShown());
}

// The same liar across log-ins: the program ends after its first step and
// starts again ten hours later, twice. The bound rests on the history, so a
// new run gives the liar no fresh step: the newest sound record is the step
// made, and the check held after the first restart is no measure for the
// second.
TEST(BackgroundCheck, ARestartGivesALiarNoFreshStep) {
  constexpr std::int64_t kTenHours = 36'000'000;
  TSntpServer liar({Honest(999'000), Honest(1'998'000), Honest(1'998'000)});
  TCheckUnderTest t;
  t.selected = Item("Liar", liar);
  t.CheckOnce(true, false);
  ASSERT_EQ(t.clock.Steps().size(), 1U);
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE(restart);
    t.check.reset();
    t.check_clock.Pass(kTenHours);
    t.CheckOnce(true, false);
    EXPECT_EQ(liar.Requests(), 1 + restart);
    EXPECT_EQ(t.clock.Steps().size(), 1U);
    EXPECT_EQ(t.check->Schedule().Action(), TCheckAction::Implausible);
    // Ten hours (twenty by the second start) since the step: 18 s or 36 s
    // and what the checks measure.
    const std::string line = t.check->TooltipLine();
    EXPECT_NE(line.find(restart == 1 ? ", not set: more than a clock drifts since the last check (18.0"
                                     : ", not set: more than a clock drifts since the last check (36.0"),
              std::string::npos)
        << line;
    ASSERT_EQ(t.notices.size(), static_cast<std::size_t>(restart));
    const std::vector<THistoryRecord> records = ReadHistory(t.HistoryPath());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Event, THistoryEvent::Set);
    EXPECT_FALSE(records.back().ClockSet);
  }
  EXPECT_FALSE(AnyBoxShown());
}

// What the history file holds at the start decides the first step: a
// sound check an hour ago holds a server 999 s ahead to its bound; a file
// the program cannot take (missing, junk, a directory, a link out of its
// folder, which the reading refuses) is as a first run, never a crash.
TEST(BackgroundCheck, TheFirstStepRestsOnWhatTheHistoryFileHolds) {
  const struct {
    const char* name;
    const char* holds;
    TCheckAction action;
  } cases[] = {
      {"a sound check an hour ago", "record", TCheckAction::Implausible},
      {"nothing", "", TCheckAction::Stepped},
      {"junk", "junk", TCheckAction::Stepped},
      {"a directory", "directory", TCheckAction::Stepped},
      {"a link out of its folder", "link", TCheckAction::Stepped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSntpServer ahead(Honest(999'000));
    TScratchDir elsewhere;
    TCheckUnderTest t;
    t.selected = Item("Ahead", ahead);
    THistoryRecord sound;
    sound.UnixMs = t.check_clock.wall - 3'600'000;
    sound.Event = THistoryEvent::Check;
    sound.Server = "Ahead";
    sound.OffsetNs = 0;
    sound.DelayNs = 1'000'000;
    const std::string file = std::string(kHistoryHeader) + "\r\n" + HistoryLine(sound) + "\r\n";
    const std::string holds = c.holds;
    if (holds == "record") {
      WriteWholeFile(t.HistoryPath(), file);
    } else if (holds == "junk") {
      std::string junk(100'000, '\0');
      for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 251);
      WriteWholeFile(t.HistoryPath(), junk + "\n2027-01-15T00:00:00.000Z,check,\"open,");
    } else if (holds == "directory") {
      std::filesystem::create_directory(t.HistoryPath());
    } else if (holds == "link") {
#ifdef _WIN32
      // Making a symbolic link needs a privilege on Windows, and Wine makes
      // none: the row is left out there.
      continue;
#else
      WriteWholeFile(elsewhere.File(kHistoryFileName), file);
      std::filesystem::create_symlink(elsewhere.File(kHistoryFileName), t.HistoryPath());
#endif
    }
    t.CheckOnce(true, false);
    EXPECT_EQ(t.check->Schedule().Action(), c.action);
    EXPECT_EQ(t.clock.Steps().size(), c.action == TCheckAction::Stepped ? 1U : 0U);
  }
}

TEST(BackgroundCheck, ComparingTheListOutvotesALiarAndStepsNothingWithinHalfASecond) {
  TSntpServer a(Honest(3)), b(Honest(5)), liar(Honest(2000));
  TCheckUnderTest t;
  t.items = {Item("A", a), Item("B", b), Item("Liar", liar)};
  t.selected = Item("Liar", liar);  // not asked: the list is
  t.CheckOnce(true, true);
  EXPECT_TRUE(t.clock.Steps().empty());
  const std::vector<THistoryRecord> records = ReadHistory(t.HistoryPath());
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].Event, THistoryEvent::Check);
  EXPECT_EQ(records[0].Server, "2 of 3 servers");
  ASSERT_TRUE(records[0].OffsetNs);
  EXPECT_NEAR(static_cast<double>(*records[0].OffsetNs), 4e6, 10e6);
  EXPECT_EQ(t.check->TooltipLine().rfind("Clock 0.0", 0), 0U) << t.check->TooltipLine();
}

TEST(BackgroundCheck, FailuresGoToTheTooltipAndTheHistoryOnly) {
  const struct {
    const char* name;
    bool offline;
    const char* line;
    const char* outcome;
    std::int64_t next_ms;
  } cases[] = {
      {"silent server", false, "Clock check failed: no answer (Silent, just now)", "no answer", 7'200'000},
      {"no network", true, "Clock not checked: no network (just now)", "no network", 3'600'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSntpServer silent(TSntpReply::Drop());
    TCheckUnderTest t;
    t.selected = Item("Silent", silent);
    if (c.offline) t.factory = [](const TServerComparison::TOptions&) { return std::make_unique<TOfflineSource>(); };
    t.CheckOnce(true, false);
    EXPECT_EQ(t.check->TooltipLine(), c.line);
    const std::vector<THistoryRecord> records = ReadHistory(t.HistoryPath());
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].Outcome, c.outcome);
    EXPECT_EQ(t.check_timer.armed, c.next_ms);
    EXPECT_TRUE(t.clock.Steps().empty());
    EXPECT_TRUE(t.notices.empty());
    EXPECT_FALSE(AnyBoxShown());
  }
}

// The program ends during a check of a silent server: the close does not
// wait out the time-out.
TEST(BackgroundCheck, EndingDuringACheckCutsItShort) {
  TSntpServer silent(TSntpReply::Drop());
  TCheckUnderTest t;
  t.selected = Item("Silent", silent);
  t.timeout = 60s;
  t.Make();
  t.check->Start(static_cast<int>(TCheckEvery::Hour), false, false);
  t.check_clock.Pass(kCheckSettleDelay.count());
  t.check->TimerFired();
  ASSERT_TRUE(QTest::qWaitFor([&silent] { return silent.Requests() > 0; }, 2000));
  const auto start = std::chrono::steady_clock::now();
  t.check.reset();
  // Far less than the time-out: cut, not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

TEST(BackgroundCheck, WhatKeepsTheClockFromBeingSetIsTold) {
  const struct {
    const char* name;
    std::int64_t offset_ms;
    bool system_keeps;
    const char* refusal;
    int sets;
    const char* says;
    std::size_t notices;
  } cases[] = {
      {"the system keeps it", 3000, true, "", 0, "\nthe system keeps the clock; Orvale checks only", 0},
      {"a refusal", 3000, false, "Setting the clock is switched off (ORVALE_CLOCK=readonly).", 1,
       ", not set: Setting the clock is switched off (ORVALE_CLOCK=readonly).", 0},
      {"beyond 1000 s", 1'500'000, false, "", 0, ", not set: more than 1000 s", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSntpServer server(Honest(c.offset_ms));
    TCheckUnderTest t;
    t.selected = Item("Pool", server);
    t.system_keeps = c.system_keeps;
    if (*c.refusal) t.clock.Refuse(c.refusal);
    t.CheckOnce(true, false);
    EXPECT_EQ(t.clock.Steps().size(), static_cast<std::size_t>(c.sets));
    const std::string line = t.check->TooltipLine();
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_EQ(t.notices.size(), c.notices);
    EXPECT_FALSE(AnyBoxShown());
  }
}
