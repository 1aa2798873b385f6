// The moon in the program: its tick keeps the tray icon and its tooltip on
// today's moon from the start-up; the Moon information window, made when
// "&MOON information" first shows it, shows that tick; its southern view
// is kept in the settings.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "astro/qt/tmoon.h"
#include "mainwindow_fixture.h"
#include "moonui/qt/main.h"
#include "moonui/qt/moonticker.h"
#include "moonui/timeformat.h"
#include "platform/timezone.h"

namespace {

QString TraySaid(const QSystemTrayIcon* tray) { return tray->toolTip(); }

}  // namespace

// The moon's tick runs from the start-up without the window: the tray
// icon, the window icon and the tooltip follow it; the window, made later,
// shows the same tick at once.
TEST_F(MainWindowTest, TheMoonTickPutsTodaysMoonInTheTrayWithoutTheWindow) {
  const TDateTime waxing = EncodeDate(2024, 3, 15) + EncodeTime(12, 0, 0, 0);
  clock.SetNow(waxing);
  Create();
  ASSERT_EQ(form->Taskbar1->toolTip(), QString());
  program->StartMoonTick();
  const TMoonTicker* tick = program->MoonTick();
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(program->MainForm(), nullptr);
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), tick->PhaseIcon().cacheKey());
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), tick->PhaseIcon().cacheKey());
  EXPECT_TRUE(TraySaid(form->Taskbar1).startsWith("Moon ")) << TraySaid(form->Taskbar1).toStdString();
  EXPECT_EQ(TraySaid(form->Taskbar1).toStdString(), tick->PhaseTooltip());

  // A day later the percentage has changed: icon and tooltip follow.
  const qint64 before = form->Taskbar1->icon().cacheKey();
  const QString said = TraySaid(form->Taskbar1);
  clock.SetNow(waxing + 1);
  program->Heartbeat(clock.Now());
  EXPECT_NE(form->Taskbar1->icon().cacheKey(), before);
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), tick->PhaseIcon().cacheKey());
  EXPECT_NE(TraySaid(form->Taskbar1), said);
  EXPECT_EQ(TraySaid(form->Taskbar1).toStdString(), tick->PhaseTooltip());

  // Made now, the window shows that tick: its texts and picture.
  program->CreateMoonInformationWindow();
  TMainForm* moon = program->MainForm();
  ASSERT_NE(moon, nullptr);
  EXPECT_FALSE(moon->isVisible());
  const QLabel* local = moon->findChild<QLabel*>("val_local");
  EXPECT_EQ(local->text().toStdString(), tick->Last()[TMoonInfoLabel::Local]);
  EXPECT_EQ(local->text().toStdString(), FormatClockTime(waxing + 1));
  // The fake PC clock's instant is the picture's (in universal time).
  EXPECT_NEAR(moon->Moon->Date(), waxing + 1, 1.0);
  EXPECT_EQ(moon->Moon->Picture(), MoonPicture(TMoonSize::ms64, MoonPictureAngle(tick->DrawnUniversal()), false));
  EXPECT_EQ(moon->PhaseIcon().cacheKey(), form->Taskbar1->icon().cacheKey());
  EXPECT_EQ(moon->PhaseTooltip(), TraySaid(form->Taskbar1));
}

// Fast Mode drives the tray's moon while the window shows, and the tooltip
// says that moon is simulated; closing the window ends it, and the tray
// shows the moon of now again.
TEST_F(MainWindowTest, FastModeSaysItIsSimulatedAndEndsWhenTheWindowCloses) {
  const TDateTime start = EncodeDate(2024, 3, 15) + EncodeTime(12, 0, 0, 0);
  clock.SetNow(start);
  Create();
  program->StartMoonTick();
  const QString real = TraySaid(form->Taskbar1);
  program->ShowMoonInformation();
  TMainForm* moon = program->MainForm();
  moon->mnu_fast->trigger();
  // Ten real seconds are ten simulated hours: the moon has moved on.
  for (int second = 1; second <= 10; ++second) {
    clock.SetNow(start + second / 86400.0);
    program->Heartbeat(clock.Now());
  }
  const QString simulated = TraySaid(form->Taskbar1);
  EXPECT_TRUE(simulated.startsWith(QStringLiteral("Fast Mode, simulated: Moon "))) << simulated.toStdString();
  EXPECT_NE(simulated.mid(simulated.indexOf(QStringLiteral("Moon "))), real);
  moon->close();
  EXPECT_FALSE(program->MoonTick()->FastMode());
  EXPECT_FALSE(moon->mnu_fast->isChecked());
  clock.SetNow(start + 11 / 86400.0);
  program->Heartbeat(clock.Now());
  EXPECT_EQ(TraySaid(form->Taskbar1), real);
  EXPECT_NEAR(program->MoonTick()->Last().Universal, start + 11 / 86400.0 + GetTimeZoneInformation().Bias / 1440.0,
              1e-9);
}

// Stop holds the window's moon for reading; closing the window runs it
// again, or the tray would show that moon for as long as the program runs.
TEST_F(MainWindowTest, StopHoldsTheMoonOnlyWhileTheWindowShows) {
  const TDateTime start = EncodeDate(2024, 3, 15) + EncodeTime(12, 0, 0, 0);
  clock.SetNow(start);
  Create();
  program->StartMoonTick();
  program->ShowMoonInformation();
  TMainForm* moon = program->MainForm();
  moon->mnu_stop->trigger();
  ASSERT_FALSE(program->MoonTick()->Running());
  const QString held = TraySaid(form->Taskbar1);
  clock.SetNow(start + 1);
  program->Heartbeat(clock.Now());
  EXPECT_EQ(TraySaid(form->Taskbar1), held);
  moon->close();
  EXPECT_TRUE(program->MoonTick()->Running());
  EXPECT_EQ(moon->mnu_stop->text(), QStringLiteral("&Stop"));
  clock.SetNow(start + 2);
  program->Heartbeat(clock.Now());
  EXPECT_NE(TraySaid(form->Taskbar1), held);
  EXPECT_NEAR(program->MoonTick()->Last().Universal, start + 2 + GetTimeZoneInformation().Bias / 1440.0, 1e-9);
}

// At a new moon (0%) the first tick draws nothing; the one a second later
// puts the moon into the tray.
TEST_F(MainWindowTest, AtANewMoonTheTrayGetsTheMoonAtTheSecondTick) {
  clock.SetNow(EncodeDate(2024, 3, 10) + EncodeTime(9, 0, 0, 0) - GetTimeZoneInformation().Bias / 1440.0);
  Create();
  const qint64 program_icon = form->Taskbar1->icon().cacheKey();
  program->StartMoonTick();
  ASSERT_EQ(program->MoonTick()->LastPercent(), kNoPercentDrawn);
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), program_icon);
  program->Heartbeat(clock.Now());
  EXPECT_EQ(program->MoonTick()->LastPercent(), 0);
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), program->MoonTick()->PhaseIcon().cacheKey());
}

// The program's heartbeat carries the Moon information window's tick: one
// wake-up a second for the program, the window's own timer never runs.
TEST_F(MainWindowTest, TheMoonWindowShowsTheHeartbeatsTick) {
  Create();
  program->StartMoonTick();
  program->StartClock();
  program->CreateMoonInformationWindow();
  TMainForm* moon = program->MainForm();
  EXPECT_FALSE(moon->Timer->isActive());
  const QLabel* local = moon->findChild<QLabel*>("val_local");
  const QString before = local->text();
  clock.SetNow(PcTime() + 1.0 / 24);
  QTRY_VERIFY_WITH_TIMEOUT(local->text() != before, 2500);
  EXPECT_EQ(local->text().toStdString(), FormatClockTime(PcTime() + 1.0 / 24));
  EXPECT_FALSE(moon->Timer->isActive());
  // Stopped in the window, the tray's moon stops too; Run starts both.
  moon->mnu_stop->trigger();
  EXPECT_FALSE(program->MoonTick()->Running());
  moon->mnu_stop->trigger();
  EXPECT_TRUE(program->MoonTick()->Running());
  EXPECT_FALSE(moon->Timer->isActive());
}

TEST_F(MainWindowTest, MoonInformationShowsTheWindowNotModal) {
  Create();
  EXPECT_EQ(program->MainForm(), nullptr);
  form->MOONinformation1->trigger();
  TMainForm* moon = program->MainForm();
  ASSERT_NE(moon, nullptr);
  EXPECT_TRUE(moon->isVisible());
  EXPECT_FALSE(moon->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Closed, it only hides; the command brings it back.
  moon->close();
  EXPECT_FALSE(moon->isVisible());
  EXPECT_TRUE(program->MoonTick()->Running());
  form->MOONinformation1->trigger();
  EXPECT_EQ(program->MainForm(), moon);
  EXPECT_TRUE(moon->isVisible());
}

// View Southern: off by default, read when the moon's tick starts (the
// tray icon is turned from its first drawing), written at close as the
// window's menu item stands; kept as read when neither came.
TEST_F(MainWindowTest, TheSouthernViewIsKeptInTheSettings) {
  const struct {
    const char* file;
    bool start_tick;
    bool create_window;
    bool toggle;
    bool expected_start;
    const char* expected_saved;
  } cases[] = {
      {"", true, true, false, false, "0"},
      {"[View]\nSouthern=1\n", true, true, false, true, "1"},
      {"[View]\nSouthern=1\n", true, true, true, true, "0"},
      {"", true, true, true, false, "1"},
      {"", false, true, true, false, "1"},
      {"[View]\nSouthern=1\n", true, false, false, true, "1"},
      {"[View]\nSouthern=1\n", false, false, false, false, "1"},
  };
  clock.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(12, 0, 0, 0));  // no new moon: the first tick draws
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.start_tick ? " tick" : "") + (c.create_window ? " window" : " no window") +
                 (c.toggle ? " toggled" : ""));
    WriteFile(paths.SettingsFile, c.file);
    Create();
    if (c.start_tick) {
      program->StartMoonTick();
      EXPECT_EQ(program->MoonTick()->Southern(), c.expected_start);
      EXPECT_EQ(form->Taskbar1->icon().cacheKey(), program->MoonTick()->PhaseIcon().cacheKey());
    }
    if (c.create_window) {
      program->CreateMoonInformationWindow();
      TMainForm* moon = program->MainForm();
      EXPECT_EQ(moon->Southern(), c.expected_start);
      EXPECT_EQ(moon->mnu_southern->isChecked(), c.expected_start);
      EXPECT_EQ(moon->Moon->Southern(), c.expected_start);
      if (c.toggle) moon->mnu_southern->trigger();
    }
    program->FormCloseQuery(false);
    EXPECT_EQ(TIniFile(paths.SettingsFile).ReadString("View", "Southern", "<missing>"), c.expected_saved);
    program.reset();
  }
}
