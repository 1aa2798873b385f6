// The menu's "Chec&k the clock" and "Keep the clock &set" as settings of the
// main window, and a failed check as the main window shows it: no box, the
// tooltip.
#include <gtest/gtest.h>

#include <QAction>
#include <QSystemTrayIcon>
#include <QTest>

#include "mainwindow_fixture.h"
#include "platform/profile.h"
#include "timekeeping/history.h"
#include "timekeeping/qt/backgroundcheck.h"

// The settings: read at start, the menu's choice written at close, nothing
// made while checks are off.
TEST_F(MainWindowTest, CheckTheClockIsASettingOfTheMenu) {
  const struct {
    const char* stored;
    QAction* TForm1::*marked;
    bool made;
  } cases[] = {
      {"", &TForm1::Checkoff1, false},
      {"[Check]\nEvery=2\n", &TForm1::Checksixhours1, true},
      {"[Check]\nEvery=9\n", &TForm1::Checkoff1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteFile(paths.SettingsFile, c.stored);
    Create();
    for (QAction* choice : {form->Checkoff1, form->Checkhour1, form->Checksixhours1, form->Checkday1})
      EXPECT_EQ(choice->isChecked(), choice == form->*c.marked) << choice->objectName().toStdString();
    EXPECT_EQ(program->BackgroundCheck() != nullptr, c.made);
    EXPECT_EQ(check_timer.armed.has_value(), c.made);
    form->Checkday1->trigger();
    ASSERT_NE(program->BackgroundCheck(), nullptr);
    EXPECT_TRUE(program->BackgroundCheck()->Schedule().Enabled());
    program->FormCloseQuery(false);
    EXPECT_EQ(TIniFile(paths.SettingsFile).ReadInteger("Check", "Every", -1), 3);
    program.reset();
    check_timer = {};
  }
}

TEST_F(MainWindowTest, AFailedBackgroundCheckShowsNoBoxAndTellsTheTooltip) {
  // Nothing listens on port 1 of the loopback: refused at once.
  WriteFile(paths.ServerListFile, "[ Nobody ]- 127.0.0.1:1\r\n");
  WriteFile(paths.SettingsFile, "[Host]\nS=1\n[Edit1]\nText=0\n[Check]\nEvery=1\nKeep=1\n");
  Create();
  program->ShowTrayIcon();
  ASSERT_NE(program->BackgroundCheck(), nullptr);
  check_clock.Pass(kCheckSettleDelay.count());
  program->BackgroundCheck()->TimerFired();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !program->BackgroundCheck()->Checking(); }, 5000));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(form->Taskbar1->toolTip().startsWith(QStringLiteral("Clock check failed: ")))
      << form->Taskbar1->toolTip().toStdString();
  EXPECT_TRUE(clock.SetCalls().empty());
  const std::vector<THistoryRecord> records = ReadHistory(paths.Directory + kHistoryFileName);
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].Event, THistoryEvent::Check);
  EXPECT_EQ(records[0].Server, "Nobody");
}
