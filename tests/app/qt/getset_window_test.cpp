// Get and set time through the main window: the label, the "Set Time"
// button and menu item, the message boxes and the PC clock.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "fixtures/sntp_server.h"
#include "mainwindow_fixture.h"
#include "timekeeping/qt/comparewindow.h"

namespace {

// Compared with the warning's whole text, the \r separators included, so any change to the
// window's wording has to be repeated here.
constexpr const char* kFetchFailed =
    "Error occured while trying connect to server, it can be coused by:\r"
    "1) You are not connected to the Internet;\r"
    "2) Selected server is busy;\r"
    "3) Selected server does not understand this command.";

// Builds the label as the window should show it: the server's time in the local format, then the
// whole-second offset in brackets, such as " (3)".
QString Shown(TDateTime server_time, int offset) {
  return QString::fromLocal8Bit(DateTimeToStr(server_time)) + QStringLiteral(" (%1)").arg(offset);
}

}  // namespace

TEST_F(MainWindowTest, GetWithNothingSelectedAsksForAHost) {
  WriteFiveServers();
  Create();
  QTest::mouseClick(Child<QPushButton>("Button1"), Qt::LeftButton);
  WaitForGet();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Kind, TMessageKind::Information);
  EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Please select the host!"));
  EXPECT_TRUE(source.hosts.empty());
}

TEST_F(MainWindowTest, GetShowsTheServerTimeAndTheOffsetRoundedHalfToEven) {
  WriteFiveServers();
  Create();
  UserSelects(2);
  const struct {
    double seconds;
    int shown;
  } rows[] = {{3, 3}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.4, 0}, {-86400 * 2 - 0.5, -172800}};
  for (const auto& row : rows) {
    const TDateTime server = PcTime() + row.seconds / 86400;
    source.answer = [server](const std::string&) { return server; };
    form->Button1Click();
    WaitForGet();
    EXPECT_EQ(Label2(), Shown(server, row.shown)) << row.seconds;
    EXPECT_EQ(form->TimeOffset(), row.shown);
    EXPECT_TRUE(SetEnabled());
  }
  EXPECT_EQ(source.hosts.back(), "c.example");
  EXPECT_TRUE(boxes.shown.empty());
}

// What a screen reader says of the offset label: the time and the offset as
// a sentence, one second in the singular, and a plain word while there is
// nothing to show.
TEST_F(MainWindowTest, TheOffsetLabelReadsTheTimeAndTheOffsetAsASentence) {
  WriteFiveServers();
  Create();
  const auto spoken = [this] { return Child<QLabel>("Label2")->accessibleName(); };
  EXPECT_EQ(spoken(), QStringLiteral("No server time yet"));
  UserSelects(2);
  const struct {
    double seconds;
    const char* offset;
  } rows[] = {{3, "offset 3 seconds"},
              {1, "offset 1 second"},
              {-1, "offset -1 second"},
              {0, "offset 0 seconds"},
              {-12, "offset -12 seconds"}};
  for (const auto& row : rows) {
    const TDateTime server = PcTime() + row.seconds / 86400;
    source.answer = [server](const std::string&) { return server; };
    form->Button1Click();
    WaitForGet();
    EXPECT_EQ(spoken(), QStringLiteral("Server time %1, %2")
                            .arg(QString::fromLocal8Bit(DateTimeToStr(server)), QString::fromLatin1(row.offset)))
        << row.seconds;
  }
  UserSelects(1);
  EXPECT_EQ(spoken(), QStringLiteral("No server time yet"));
}

TEST_F(MainWindowTest, AFailedGetWarnsAndChangesNothing) {
  WriteFiveServers();
  Create();
  UserSelects(0);
  const TDateTime server = PcTime() + 7.0 / 86400;
  source.answer = [server](const std::string&) { return server; };
  form->GetTime1->trigger();
  WaitForGet();
  const QString before = Label2();
  source.answer = nullptr;  // the next fetch throws
  form->GetTime1->trigger();
  WaitForGet();
  ASSERT_EQ(Texts(TMessageKind::Warning), std::vector<QString>{QString::fromLatin1(kFetchFailed)});
  EXPECT_EQ(Label2(), before);
  EXPECT_EQ(form->TimeOffset(), 7);
  EXPECT_TRUE(SetEnabled());
}

TEST_F(MainWindowTest, SetAppliesTheOffsetOnceAndClears) {
  WriteFiveServers();
  Create();
  UserSelects(0);
  source.answer = [](const std::string&) { return PcTime() + 90.0 / 86400; };
  form->Button1Click();
  WaitForGet();
  QTest::mouseClick(Child<QPushButton>("Button2"), Qt::LeftButton);
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  const auto& set = clock.SetCalls()[0];
  EXPECT_EQ((std::vector<int>{set.Year, set.Month, set.Day, set.Hour, set.Minute, set.Second, set.Millisecond}),
            (std::vector<int>{2024, 3, 10, 12, 1, 30, 0}));
  EXPECT_EQ(Label2(), QString());
  EXPECT_FALSE(SetEnabled());
  EXPECT_EQ(form->TimeOffset(), 0);
  // A second set does nothing: the item is disabled and the offset is 0.
  form->Button2Click();
  EXPECT_EQ(clock.SetCalls().size(), 1u);
}

// One measurement, one step: once the Compare window or the background
// check has stepped the clock (through the same clock), the offset the main
// window shows is no longer the clock's and is not applied again.
TEST_F(MainWindowTest, AStepMadeElsewhereClearsTheOffsetShown) {
  WriteFiveServers();
  Create();
  UserSelects(0);
  source.answer = [](const std::string&) { return PcTime() + 90.0 / 86400; };
  form->Button1Click();
  WaitForGet();
  ASSERT_TRUE(SetEnabled());
  clock.Step(90'000'000'000);
  EXPECT_EQ(Label2(), QString());
  EXPECT_FALSE(SetEnabled());
  EXPECT_EQ(form->TimeOffset(), 0);
  form->Button2Click();
  form->SetTime1->trigger();
  EXPECT_EQ(clock.SetCalls().size(), 1u);
}

// Set Time of the Compare window sets by the main window's rules, and what
// it has to say opens over the Compare window, where the user is.
TEST_F(MainWindowTest, TheCompareWindowsSetSpeaksOverTheCompareWindow) {
  fixtures::TSntpServer a(fixtures::HonestReply(0)), b(fixtures::HonestReply(0));
  WriteFile(paths.ServerListFile, fixtures::ServerItem("A", a) + "\r\n" + fixtures::ServerItem("B", b) + "\r\n");
  Create();
  form->Compareservers1Click();
  auto* compare = form->findChild<TCompareWindow*>();
  ASSERT_NE(compare, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !compare->Waiting(); }, 10000));
  auto* set_time = compare->findChild<QPushButton*>(QStringLiteral("CompareSetTime"));
  // The fake clock is years behind the loopback servers.
  ASSERT_TRUE(QTest::qWaitFor([&] { return set_time->isEnabled(); }, 2000));
  clock.Refuse("Interactive authentication required.");
  QTest::mouseClick(set_time, Qt::LeftButton);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Kind, TMessageKind::Warning);
  EXPECT_TRUE(boxes.shown[0].Text.contains(QStringLiteral("Interactive authentication required.")));
  EXPECT_EQ(boxes.shown[0].Parent, compare);
  // The main window's own Set speaks over the main window still.
  UserSelects(0);
  source.answer = [](const std::string&) { return PcTime() + 4.0 / 86400; };
  form->Button1Click();
  WaitForGet();
  form->Button2Click();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].Parent, form);
}

// A signal or the session's end closes the program while the Compare
// window waits on silent servers: the close saves, and the program's end
// cuts the comparison short instead of waiting out its time-out.
TEST_F(MainWindowTest, TheCloseDuringAComparisonSavesAndCutsItShort) {
  fixtures::TSntpServer silent(fixtures::TSntpReply::Drop());
  WriteFile(paths.ServerListFile, fixtures::ServerItem("Silent", silent) + "\r\n");
  Create();
  form->Compareservers1Click();
  auto* compare = form->findChild<TCompareWindow*>();
  ASSERT_NE(compare, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Requests() > 0; }, 5000));
  ASSERT_TRUE(compare->Waiting());
  program->CloseWithoutQuestions();
  EXPECT_TRUE(program->Closed());
  EXPECT_FALSE(program->SaveFailed());
  EXPECT_NE(ReadFile(paths.SettingsFile), "<missing>");
  const auto start = std::chrono::steady_clock::now();
  program.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(MainWindowTest, SetWithOffsetZeroLeavesTheClockAlone) {
  WriteFiveServers();
  Create();
  UserSelects(0);
  source.answer = [](const std::string&) { return PcTime(); };
  form->Button1Click();
  WaitForGet();
  EXPECT_EQ(Label2(), Shown(PcTime(), 0));
  EXPECT_TRUE(SetEnabled());
  form->Button2Click();
  EXPECT_TRUE(clock.SetCalls().empty());
  EXPECT_EQ(Label2(), QString());
  EXPECT_FALSE(SetEnabled());
}

TEST_F(MainWindowTest, ARefusedSetSaysWhyAndKeepsTheOffset) {
  WriteFiveServers();
  Create();
  UserSelects(0);
  source.answer = [](const std::string&) { return PcTime() + 4.0 / 86400; };
  form->Button1Click();
  WaitForGet();
  clock.Refuse("Interactive authentication required.", "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired");
  form->Button2Click();
  const std::vector<QString> warnings = Texts(TMessageKind::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("Interactive authentication required.")))
      << warnings[0].toStdString();
  EXPECT_EQ(form->TimeOffset(), 4);
  EXPECT_TRUE(SetEnabled());
  EXPECT_EQ(Label2(), Shown(PcTime() + 4.0 / 86400, 4));
}

TEST_F(MainWindowTest, GetAndSetAfterAFailedGetDoesNotTouchTheClock) {
  WriteFiveServers();
  Create();
  UserSelects(0);
  source.answer = [](const std::string&) { return PcTime() + 3.0 / 86400; };
  form->Button1Click();
  WaitForGet();
  // The user picks another server: the offset shown is gone.
  UserSelects(1);
  EXPECT_EQ(Label2(), QString());
  EXPECT_FALSE(SetEnabled());
  source.answer = nullptr;
  form->GetSetTime1->trigger();
  WaitForGet();
  EXPECT_EQ(Texts(TMessageKind::Warning).size(), 1u);
  EXPECT_TRUE(clock.SetCalls().empty());
}

TEST_F(MainWindowTest, EditingTheListKeepsTheOffsetShown) {
  WriteFiveServers();
  Create();
  UserSelects(0);
  source.answer = [](const std::string&) { return PcTime() + 3.0 / 86400; };
  form->Button1Click();
  WaitForGet();
  form->AddServerFromDialog(QStringLiteral("Lab"), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(Edit1()->currentIndex(), 5);
  EXPECT_TRUE(SetEnabled());
  boxes.answer = true;
  form->Deleteserverfromlist1Click();
  EXPECT_EQ(Edit1()->currentIndex(), -1);
  EXPECT_TRUE(SetEnabled());
  EXPECT_EQ(form->TimeOffset(), 3);
}
