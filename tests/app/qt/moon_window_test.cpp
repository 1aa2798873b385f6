// The Moon information window in the program: created hidden by the main
// window, shown by "&MOON information", keeping the tray icon and its
// tooltip on the moon of the tick, its southern view kept in the settings.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "astro/qt/tmoon.h"
#include "mainwindow_fixture.h"
#include "moonui/qt/main.h"
#include "moonui/timeformat.h"
#include "platform/timezone.h"

namespace {

QString TraySaid(const QSystemTrayIcon* tray) { return tray->toolTip(); }

}  // namespace

TEST_F(MainWindowTest, TheMoonWindowPutsTodaysMoonInTheTrayFromItsCreation) {
  const TDateTime waxing = EncodeDate(2024, 3, 15) + EncodeTime(12, 0, 0, 0);
  clock.SetNow(waxing);
  Create();
  ASSERT_EQ(form->Taskbar1->toolTip(), QString());
  form->CreateMoonInformationWindow();
  TMainForm* moon = form->MainForm();
  ASSERT_NE(moon, nullptr);
  EXPECT_FALSE(moon->isVisible());
  // The fake PC clock's instant is the picture's (in universal time).
  EXPECT_NEAR(moon->Moon->Date(), waxing, 1.0);
  EXPECT_TRUE(moon->Moon->DateSet());
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), moon->PhaseIcon().cacheKey());
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), moon->PhaseIcon().cacheKey());
  EXPECT_TRUE(TraySaid(form->Taskbar1).startsWith("Moon ")) << TraySaid(form->Taskbar1).toStdString();
  EXPECT_EQ(TraySaid(form->Taskbar1), moon->PhaseTooltip());

  // A day later the percentage has changed: icon and tooltip follow.
  const qint64 before = form->Taskbar1->icon().cacheKey();
  const QString said = TraySaid(form->Taskbar1);
  clock.SetNow(waxing + 1);
  moon->TimerTimer();
  EXPECT_NE(form->Taskbar1->icon().cacheKey(), before);
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), moon->PhaseIcon().cacheKey());
  EXPECT_NE(TraySaid(form->Taskbar1), said);
  EXPECT_EQ(TraySaid(form->Taskbar1), moon->PhaseTooltip());
}

// At a new moon (0%) the first tick draws nothing; the one a second later
// puts the moon into the tray.
TEST_F(MainWindowTest, AtANewMoonTheTrayGetsTheMoonAtTheSecondTick) {
  clock.SetNow(EncodeDate(2024, 3, 10) + EncodeTime(9, 0, 0, 0) - GetTimeZoneInformation().Bias / 1440.0);
  Create();
  const qint64 program_icon = form->Taskbar1->icon().cacheKey();
  form->CreateMoonInformationWindow();
  TMainForm* moon = form->MainForm();
  ASSERT_EQ(moon->LastPercent(), kNoPercentDrawn);
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), program_icon);
  moon->TimerTimer();
  EXPECT_EQ(moon->LastPercent(), 0);
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), moon->PhaseIcon().cacheKey());
}

// The clock window's heartbeat carries the Moon information tick: one
// wake-up a second for both.
TEST_F(MainWindowTest, TheMoonTickRidesTheClocksBeat) {
  Create();
  form->CreateMoonInformationWindow();
  TMainForm* moon = form->MainForm();
  EXPECT_TRUE(moon->Timer->isActive());
  CreateClockWindow();
  EXPECT_FALSE(moon->Timer->isActive());
  const QLabel* local = moon->findChild<QLabel*>("val_local");
  const QString before = local->text();
  clock.SetNow(PcTime() + 1.0 / 24);
  QTRY_VERIFY_WITH_TIMEOUT(local->text() != before, 2500);
  EXPECT_EQ(local->text().toStdString(), FormatClockTime(PcTime() + 1.0 / 24));
}

TEST_F(MainWindowTest, MoonInformationShowsTheWindowNotModal) {
  Create();
  form->CreateMoonInformationWindow();
  TMainForm* moon = form->MainForm();
  form->MOONinformation1->trigger();
  EXPECT_TRUE(moon->isVisible());
  EXPECT_FALSE(moon->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Closed, it only hides; the command brings it back.
  moon->close();
  EXPECT_FALSE(moon->isVisible());
  EXPECT_TRUE(moon->Timer->isActive());
  form->MOONinformation1->trigger();
  EXPECT_TRUE(moon->isVisible());
}

// View Southern: off by default, read when the window is created, written
// at close as the menu item stands; kept as read when the window never came.
TEST_F(MainWindowTest, TheSouthernViewIsKeptInTheSettings) {
  const struct {
    const char* file;
    bool create_window;
    bool toggle;
    bool expected_start;
    const char* expected_saved;
  } cases[] = {
      {"", true, false, false, "0"},
      {"[View]\nSouthern=1\n", true, false, true, "1"},
      {"[View]\nSouthern=1\n", true, true, true, "0"},
      {"", true, true, false, "1"},
      {"[View]\nSouthern=1\n", false, false, false, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.create_window ? " window" : " no window") + (c.toggle ? " toggled" : ""));
    WriteFile(paths.SettingsFile, c.file);
    Create();
    if (c.create_window) {
      form->CreateMoonInformationWindow();
      TMainForm* moon = form->MainForm();
      EXPECT_EQ(moon->Southern(), c.expected_start);
      EXPECT_EQ(moon->mnu_southern->isChecked(), c.expected_start);
      EXPECT_EQ(moon->Moon->Southern(), c.expected_start);
      if (c.toggle) moon->mnu_southern->trigger();
    }
    form->FormCloseQuery(false);
    EXPECT_EQ(TIniFile(paths.SettingsFile).ReadString("View", "Southern", "<missing>"), c.expected_saved);
    form.reset();
  }
}
