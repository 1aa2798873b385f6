// Set Time on an account that may not set the clock (Windows): the refusal
// says why and offers "Set Time as administrator", which runs this program
// again elevated to ask the server itself and set at once; what it did
// comes back through the report pipe and is the window's own set. The
// elevation prompt is a stand-in here, but for one run of the real program
// under Wine, where it runs with the read-only clock.
#include <windows.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <thread>

#include "fixtures/sntp_server.h"
#include "fixtures/wine.h"
#include "mainwindow_fixture.h"
#include "platform/clockright.h"
#include "platform/paths.h"
#include "platform/qt/elevation.h"
#include "platform/reportpipe.h"
#include "timekeeping/history.h"
#include "timekeeping/setreport.h"

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// The program run as administrator, as a stand-in: it sends `report` (if
// any) through the pipe its arguments name, and ends with `exit_code`.
TElevatedRun Reporting(const QStringList& arguments, std::optional<TSetReport> report, int exit_code = 0) {
  const qsizetype at = arguments.indexOf(QStringLiteral("--report-pipe"));
  EXPECT_GE(at, 0) << "no report pipe named";
  if (report && at >= 0) {
    const std::string token = arguments.value(at + 1).toStdString();
    std::thread writer([&] { EXPECT_TRUE(SendReport(token, FormatSetReport(*report))); });
    writer.join();
  }
  TElevatedRun run;
  run.Outcome = TElevatedRun::TOutcome::Ran;
  run.ExitCode = exit_code;
  run.ProcessId = GetCurrentProcessId();
  return run;
}

class SetAsAdministratorTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteFile(paths.ServerListFile, "[ Lab ]- ntp://10.0.0.5\r\n");
    source.answer = [](const std::string&) { return PcTime() + EncodeTime(0, 0, 3, 0); };
    // What an administrator's program under User Account Control meets.
    clock.Refuse(ClockRightLackMessage(TClockRightLack::Limited), kClockNeedsElevation);
    Create();
    UserSelects(0);
    QTest::mouseClick(Child<QPushButton>("Button1"), Qt::LeftButton);
    WaitForGet();
    ASSERT_TRUE(SetEnabled());
  }
  void ClickSet() { QTest::mouseClick(Child<QPushButton>("Button2"), Qt::LeftButton); }

  const QString not_set = QStringLiteral("The PC clock was not set:\r");
};

TEST_F(SetAsAdministratorTest, TheRefusalSaysWhyAndWhatToDoAndOffersToSetAsAdministrator) {
  ClickSet();
  EXPECT_EQ(Texts(TMessageKind::Warning),
            std::vector<QString>{not_set + QString::fromStdString(ClockRightLackMessage(TClockRightLack::Limited))});
  EXPECT_EQ(boxes.offers, std::vector<QString>{QStringLiteral("Set Time as &administrator")});
  // Declined: nothing run, the offset still on show for another try.
  EXPECT_TRUE(run_as_administrator_calls.empty());
  EXPECT_TRUE(SetEnabled());
}

TEST_F(SetAsAdministratorTest, TheProgramRunAsAdministratorAsksItselfAndItsStepIsTheWindowsOwn) {
  std::vector<std::int64_t> told;
  const auto listening = clock.OnStep([&told](std::int64_t offset_ns) { told.push_back(offset_ns); });
  boxes.take_offer = true;
  run_as_administrator = [](const QStringList& arguments) {
    // Measured by that program itself, a moment after the prompt.
    return Reporting(arguments, TSetReport{TSetReport::TOutcome::Set, 2'900'000'000, ""});
  };
  ClickSet();
  ASSERT_EQ(run_as_administrator_calls.size(), 1u);
  const QStringList& arguments = run_as_administrator_calls[0];
  ASSERT_EQ(arguments.size(), 6);
  // The host as listed, after the options' end; no offset of this window's.
  EXPECT_EQ(arguments.mid(0, 3), (QStringList{"time", "--set", "--report-pipe"}));
  EXPECT_TRUE(IsReportToken(arguments[3].toStdString())) << arguments[3].toStdString();
  EXPECT_EQ(arguments.mid(4), (QStringList{"--", "ntp://10.0.0.5"}));

  EXPECT_EQ(told, std::vector<std::int64_t>{2'900'000'000}) << "the holders of offsets hear of the step";
  EXPECT_TRUE(clock.SetCalls().empty());
  EXPECT_FALSE(SetEnabled()) << "one measurement, one step";
  EXPECT_EQ(Texts(TMessageKind::Warning).size(), 1u) << "the refusal only";
  const auto history = ReadHistory(paths.Directory + kHistoryFileName);
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history.back().Event, THistoryEvent::Set);
  EXPECT_TRUE(history.back().ClockSet);
  EXPECT_EQ(history.back().OffsetNs, 2'900'000'000);
  EXPECT_EQ(history.back().Server, "Lab");
}

TEST_F(SetAsAdministratorTest, WhatWentWrongThereIsShownWithItsReason) {
  const struct {
    const char* what;
    std::function<TElevatedRun(const QStringList&)> run;
    std::optional<QString> warning;  // after the refusal's
  } cases[] = {
      {"refused there",
       [](const QStringList& a) {
         return Reporting(a, TSetReport{TSetReport::TOutcome::NotSet, 3 * kSecond, "Access is denied."}, 1);
       },
       QStringLiteral("Access is denied.")},
      {"not fetched there",
       [](const QStringList& a) {
         return Reporting(a, TSetReport{TSetReport::TOutcome::NotFetched, 0, "Connection refused (10061)"}, 1);
       },
       QStringLiteral("Connection refused (10061)")},
      {"no report", [](const QStringList& a) { return Reporting(a, std::nullopt, 3); },
       QStringLiteral("The program run as administrator could not set it (exit status 3).")},
      {"not started",
       [](const QStringList&) {
         TElevatedRun run;
         run.Error = QStringLiteral("The system cannot find the file specified.");
         return run;
       },
       QStringLiteral("The system cannot find the file specified.")},
      {"the prompt said no",
       [](const QStringList&) {
         TElevatedRun run;
         run.Outcome = TElevatedRun::TOutcome::Cancelled;
         return run;
       },
       std::nullopt},
  };
  boxes.take_offer = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.shown.clear();
    run_as_administrator = c.run;
    ClickSet();
    std::vector<QString> expected{not_set + QString::fromStdString(ClockRightLackMessage(TClockRightLack::Limited))};
    if (c.warning) expected.push_back(not_set + *c.warning);
    EXPECT_EQ(Texts(TMessageKind::Warning), expected);
    EXPECT_TRUE(SetEnabled()) << "nothing set: the offset stays for another try";
    EXPECT_TRUE(clock.SetCalls().empty());
  }
}

TEST_F(SetAsAdministratorTest, NoSecondRunWhileOneIsUnderWay) {
  boxes.take_offer = true;
  run_as_administrator = [this](const QStringList& arguments) {
    // Set Time again while the first still runs.
    ClickSet();
    return Reporting(arguments, TSetReport{TSetReport::TOutcome::Set, 3 * kSecond, ""});
  };
  ClickSet();
  EXPECT_EQ(run_as_administrator_calls.size(), 1u);
  EXPECT_EQ(boxes.offers.size(), 1u);
}

// The real thing under Wine: the system's elevation of the program file,
// the report across processes and only from that process. The program runs
// with this test's environment, the read-only clock (and Wine's clock is
// never set by it anyway): its set is refused, and says so.
TEST(RunElevated, TheProgramRunsElevatedAndItsReportComesBack) {
  if (!fixtures::RunsUnderWine()) GTEST_SKIP() << "would ask for an administrator at the system's prompt";
  const std::filesystem::path program =
      std::filesystem::u8path(ProgramDirectory()).parent_path().parent_path() / "orvale.exe";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  fixtures::TSntpServer ahead(fixtures::TSntpReply::Good(3 * kSecond));
  TReportPipe pipe;
  ASSERT_EQ(pipe.Error(), "");
  const TElevatedRun run = RunElevated(QString::fromStdWString(program.wstring()),
                                       {"time", "--set", "--report-pipe", QString::fromStdString(pipe.Token()), "--",
                                        QStringLiteral("ntp://127.0.0.1:%1").arg(ahead.Port())});
  ASSERT_EQ(run.Outcome, TElevatedRun::TOutcome::Ran) << run.Error.toStdString();
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.ProcessId, GetCurrentProcessId());
  const auto text = pipe.Take(run.ProcessId, kMaxSetReportBytes);
  ASSERT_TRUE(text) << "no report from process " << run.ProcessId;
  const auto report = ParseSetReport(*text);
  ASSERT_TRUE(report) << *text;
  EXPECT_EQ(report->Outcome, TSetReport::TOutcome::NotSet);
  EXPECT_NEAR(static_cast<double>(report->OffsetNs), 3e9, 1e8);
  EXPECT_TRUE(report->Reason == "Setting the clock is switched off (ORVALE_CLOCK=readonly)." ||
              report->Reason.find("Under Wine") == 0)
      << report->Reason;
}

}  // namespace
