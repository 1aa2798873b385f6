// The lunar calendar and the phase reminder in the program: the calendar
// made on first use from either menu and keeping its place, the reminder
// off by default, kept in the settings, and telling of a full moon once.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "app/qt/mainmenu.h"
#include "astro/moonphase.h"
#include "fixtures/scoped_time_zone.h"
#include "mainwindow_fixture.h"
#include "moonui/qt/More.h"
#include "moonui/qt/lunarcalendar.h"
#include "moonui/qt/main.h"
#include "moonui/zone_city.h"
#include "platform/qt/spinedit.h"
#include "platform/timezone.h"

namespace {

QAction* MenuItem(TForm1& form, const char* name) { return form.findChild<QAction*>(QString::fromLatin1(name)); }

}  // namespace

TEST_F(MainWindowTest, TheCalendarIsMadeOnFirstUseFromEitherMenuAndKeepsItsPlace) {
  WriteFile(paths.SettingsFile, "[Location]\nName=Berlin\nLongitude=-13\nLatitude=52\n[Calendar]\nLeft=40\nTop=50\n");
  Create();
  program->CreateMoonInformationWindow();
  EXPECT_EQ(program->Calendar(), nullptr);
  QAction* item = MenuItem(*form, "LunarCalendar1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Lu&nar calendar"));
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));
  item->trigger();
  TLunarCalendarForm* calendar = program->Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(calendar->isVisible());
  EXPECT_TRUE(calendar->lbl_place->text().contains(QStringLiteral("Berlin")));
  calendar->close();
  EXPECT_FALSE(calendar->isVisible());
  // The Moon information window's item opens the same window.
  program->MainForm()->mnu_calendar->trigger();
  EXPECT_EQ(program->Calendar(), calendar);
  EXPECT_TRUE(calendar->isVisible());
  calendar->move(120, 130);
  program->FormCloseQuery(false);
  const TIniFile ini(paths.SettingsFile);
  EXPECT_EQ(ini.ReadString("Calendar", "Left", ""), "120");
  EXPECT_EQ(ini.ReadString("Calendar", "Top", ""), "130");
}

// One place, held once: what More Data's fields are given the calendar shows
// at once, and the time zone's city taken in the calendar is in More Data's
// fields at once and what its close writes.
TEST_F(MainWindowTest, TheCalendarAndMoreDataShowAndChangeOnePlace) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  const fixtures::TScopedTimeZone zone("Europe/Berlin");
  if (!SystemZoneCity("Europe/Berlin")) GTEST_SKIP() << "no zone1970.tab with Europe/Berlin here";
  clock.SetNow(EncodeDate(2024, 6, 21) + 0.5);
  Create();
  program->CreateMoonInformationWindow();

  // (c) More Data opened and closed on the design place writes it unasked;
  // that is no place given: the calendar offers the city.
  program->CreateMoreDataWindow();
  Tfrm_more* more = program->frm_more();
  more->ShowWindow();
  more->close();
  program->ShowCalendar();
  TLunarCalendarForm* calendar = program->Calendar();
  const auto place_shown = [&] { return calendar->lbl_place->text().toStdString(); };
  ASSERT_TRUE(calendar->btn_zonecity->isVisible()) << place_shown();

  // (b) the city taken with More Data open: its fields show it at once, and
  // its close writes it.
  more->ShowWindow();
  QTest::mouseClick(calendar->btn_zonecity, Qt::LeftButton);
  EXPECT_EQ(more->Place(), (TMoreDataPlace{"Berlin", -13, 52}));
  EXPECT_NE(place_shown().find("Berlin, 52° N, 13° E"), std::string::npos) << place_shown();
  EXPECT_FALSE(calendar->btn_zonecity->isVisible());
  more->close();
  EXPECT_EQ(ReadLocationSettings(TIniFile(paths.SettingsFile)), (TMoreDataPlace{"Berlin", -13, 52}));

  // (a) typed into More Data while the calendar is open: shown at once, and
  // still after More Data has closed.
  more->ShowWindow();
  more->edt_location()->setText(QStringLiteral("Tromsø"));
  more->edt_latitude()->setText(QStringLiteral("70"));
  more->edt_longitude()->setText(QStringLiteral("-19"));
  EXPECT_NE(place_shown().find("Tromsø, 70° N, 19° E"), std::string::npos) << place_shown();
  EXPECT_TRUE(calendar->DetailTexts().contains(QStringLiteral("sun up all day")));
  more->close();
  QTest::keyClick(calendar, Qt::Key_PageDown);
  EXPECT_NE(place_shown().find("Tromsø, 70° N, 19° E"), std::string::npos) << place_shown();
  EXPECT_EQ(ReadLocationSettings(TIniFile(paths.SettingsFile)), (TMoreDataPlace{"Tromsø", -19, 70}));
}

TEST_F(MainWindowTest, AFullMoonIsToldOnceWhenTheReminderIsOn) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  const fixtures::TScopedTimeZone zone("UTC0");
  // 31 August 2023 01:36 UTC, as the engine has it.
  const TDateTime full = EncodeDate(2023, 8, 31) + EncodeTime(1, 35, 0, 0);
  clock.SetNow(full);
  Create();
  program->CreateMoonInformationWindow();
  TMainForm* moon = program->MainForm();
  EXPECT_FALSE(moon->mnu_phases->isChecked());
  moon->mnu_phases->trigger();
  for (int minute = 0; minute < 4; ++minute) {
    clock.SetNow(full + minute / 1440.0);
    program->Heartbeat(clock.Now());
  }
  EXPECT_EQ(phase_notices, std::vector<QString>{QStringLiteral("Full moon now, 01:36")});
  program->FormCloseQuery(false);
  EXPECT_EQ(TIniFile(paths.SettingsFile).ReadString("View", "Phases", ""), "1");
  program.reset();

  // Read back at the next start; off, nothing is told.
  Create();
  program->CreateMoonInformationWindow();
  EXPECT_TRUE(program->MainForm()->mnu_phases->isChecked());
  program->MainForm()->mnu_phases->trigger();
  phase_notices.clear();
  clock.SetNow(NextPhase(TMoonPhase::NewMoon, full) + 1.0 / 1440);
  program->Heartbeat(clock.Now());
  EXPECT_TRUE(phase_notices.empty());
}

// The reminder's switch is in the tray menu too: one mark for both menus,
// switched from either, and kept in View Phases.
TEST_F(MainWindowTest, TheReminderIsSwitchedFromTheTrayMenuAsFromTheMoonWindow) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  const fixtures::TScopedTimeZone zone("UTC0");
  const TDateTime full = EncodeDate(2023, 8, 31) + EncodeTime(1, 35, 0, 0);
  clock.SetNow(full);
  Create();
  program->StartMoonTick();
  QAction* tray_item = MenuItem(*form, "TellPhases1");
  ASSERT_NE(tray_item, nullptr);
  ASSERT_TRUE(form->PopupMenu1->actions().contains(tray_item)) << "in the tray's menu itself";
  EXPECT_FALSE(tray_item->isChecked());
  tray_item->trigger();
  program->CreateMoonInformationWindow();
  EXPECT_TRUE(program->MainForm()->mnu_phases->isChecked());
  for (int minute = 0; minute < 3; ++minute) {
    clock.SetNow(full + minute / 1440.0);
    program->Heartbeat(clock.Now());
  }
  EXPECT_EQ(phase_notices, std::vector<QString>{QStringLiteral("Full moon now, 01:36")});
  program->MainForm()->mnu_phases->trigger();
  EXPECT_FALSE(tray_item->isChecked());
  tray_item->trigger();
  program->FormCloseQuery(false);
  EXPECT_EQ(TIniFile(paths.SettingsFile).ReadString("View", "Phases", ""), "1");
}
