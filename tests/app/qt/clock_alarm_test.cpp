// The clock window and the alarm wired into the main window: the alarm
// panel, the alarm's firing through the program's heartbeat, the sounds,
// the display mode, the clock window's place and the menu's alarm and clock
// items. The clock window and the alarm on their own have tests of their
// own; these check what the main window connects.
#include <QAction>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "mainwindow_fixture.h"
#include "platform/qt/maskedit.h"
#include "platform/qt/windowhints.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

constexpr double kSecond = 1.0 / 86400;

class ClockAlarmTest : public MainWindowTest {
protected:
  // The main window and the start-up's clock step with the given settings
  // file, the clock window made if that did not make it; the heartbeat is
  // stopped, so only the test's ticks count.
  TForm5* Start(const std::string& ini = {}) {
    if (!ini.empty()) WriteFile(paths.SettingsFile, ini);
    Create();
    program->StartClock();
    form->findChild<QTimer*>(QStringLiteral("Heartbeat"))->stop();
    return CreateClockWindow();
  }
  // Closes with saving and starts again on the same files.
  TForm5* Restart() {
    program->FormCloseQuery(false);
    program.reset();
    return Start();
  }

  // One beat of the heartbeat at the program's clock.
  void Tick(TDateTime at) {
    clock.SetNow(at);
    program->Heartbeat(clock.Now());
  }
  void Tick(const char* at) { Tick(At(at)); }

  TMaskEdit* Edit2() const { return Child<TMaskEdit>("Edit2"); }
  TMaskEdit* Edit3() const { return Child<TMaskEdit>("Edit3"); }
  QGroupBox* GroupBox1() const { return Child<QGroupBox>("GroupBox1"); }
  QGroupBox* GroupBox7() const { return Child<QGroupBox>("GroupBox7"); }
  // The panel's button (the New server dialog has one of that name too).
  QPushButton* IEButton1() const { return GroupBox7()->findChild<QPushButton*>(QStringLiteral("IEButton1")); }
  QLabel* ClockLabel(const char* name) const { return program->Form5()->findChild<QLabel*>(QString::fromLatin1(name)); }
  bool BellShown() const { return !ClockLabel("Image1")->isHidden(); }

  // Types into a box from its first position, as the user does.
  static void Type(TMaskEdit* box, const char* keys) {
    box->setFocus();
    box->setCursorPosition(0);
    QTest::keyClicks(box, QString::fromLatin1(keys));
  }
  // The alarm's date and time typed into the panel, then armed.
  void SetAlarm(const char* date_digits, const char* time_digits) {
    if (form->Timer3->isChecked()) form->Timer3->trigger();
    Type(Edit2(), date_digits);
    Type(Edit3(), time_digits);
    form->Timer3->trigger();
  }

  void ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  // Which of the two windows are visible.
  std::pair<bool, bool> Visible() const { return {form->isVisible(), program->Form5()->isVisible()}; }
  static constexpr std::pair<bool, bool> kMainWindow{true, false};
  static constexpr std::pair<bool, bool> kClockWindow{false, true};
  static constexpr std::pair<bool, bool> kNeither{false, false};
};

TEST_F(ClockAlarmTest, OnceAndEveryDayAlarmsRingAtTheirTickAndOnlyThen) {
  Start();
  const struct {
    const char* date;  // digits typed into the date box
    const char* time;  // into the time box
    const char* first_tick;
    int ticks;       // one a second from the first
    int rings_from;  // the tick that goes off, -1 for none
  } rows[] = {
      {"24121999", "180000", "24.12.1999 17:59:58.005", 4, 2},
      {"24121999", "180000", "25.12.1999 17:59:58.005", 4, -1},  // the next day
      {"24121999", "180000", "24.12.2000 17:59:58.005", 4, -1},  // the next year
      {"00000000", "073000", "03.05.2024 07:29:59.900", 3, 1},   // every day...
      {"00000000", "073000", "29.02.2028 07:29:58.000", 3, 2},   // ...on any day
      {"00000000", "073000", "03.05.2024 19:29:58.000", 4, -1},  // not twelve hours on
      {"00000000", "000000", "31.12.1999 23:59:59.500", 2, 1},   // midnight, into a new year
      {"31021999", "120000", "28.02.1999 11:59:59.000", 3, -1},  // never a day
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.date) + " " + row.time + " from " + row.first_tick);
    SetAlarm(row.date, row.time);
    sounds = {};
    for (int i = 0; i < row.ticks; ++i) {
      Tick(At(row.first_tick) + i * kSecond);
      const int rings = row.rings_from < 0 || i < row.rings_from ? 0 : i - row.rings_from + 1;
      EXPECT_EQ(sounds.waves, rings) << "tick " << i << " at " << ClockLabel("Label3")->text().toStdString();
      EXPECT_EQ(form->Alarm().AlarmRinging(), rings > 0) << "tick " << i;
    }
    EXPECT_EQ(sounds.beeps, 0) << "only \"&Windows\" is chosen";
  }
}

TEST_F(ClockAlarmTest, ASkippedSecondStillRingsAndALongGapDoesNotRingLate) {
  Start();
  const struct {
    const char* what;
    std::vector<const char*> ticks;
    bool rings;
  } rows[] = {
      {"a tick woke late", {"03.05.2024 07:29:59.990", "03.05.2024 07:30:01.002"}, true},
      {"a time request blocked", {"03.05.2024 07:29:58.005", "03.05.2024 07:30:40.005"}, true},
      {"suspended", {"03.05.2024 07:29:00.005", "03.05.2024 07:31:30.005", "03.05.2024 07:31:31.005"}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SetAlarm("00000000", "073000");
    for (const char* at : row.ticks) Tick(at);
    EXPECT_EQ(form->Alarm().AlarmRinging(), row.rings);
    EXPECT_EQ(sounds.waves > 0, row.rings);
    sounds = {};
  }
}

TEST_F(ClockAlarmTest, SwitchingOffStopsTheRingingAndSwitchingOnDoesNotResumeIt) {
  Start();
  SetAlarm("00000000", "073000");
  Tick("03.05.2024 07:30:00.005");
  Tick("03.05.2024 07:30:01.005");
  ASSERT_EQ(sounds.waves, 2) << "a ringing alarm sounds at every tick";
  EXPECT_TRUE(BellShown());

  form->Timer3->trigger();
  EXPECT_FALSE(form->Timer3->isChecked());
  Tick("03.05.2024 07:30:02.005");
  EXPECT_EQ(sounds.waves, 2);
  EXPECT_FALSE(BellShown());

  form->Timer3->trigger();
  for (int i = 3; i < 6; ++i) Tick(At("03.05.2024 07:30:00.005") + i * kSecond);
  EXPECT_EQ(sounds.waves, 2) << "switched on again, it waits for the next match";
  EXPECT_TRUE(BellShown());
  Tick("04.05.2024 07:29:59.500");
  Tick("04.05.2024 07:30:00.500");
  EXPECT_EQ(sounds.waves, 3) << "the next day";

  // A double-click on the bell is the same command.
  program->Form5()->show();
  QTest::mouseDClick(ClockLabel("Image1"), Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_FALSE(form->Timer3->isChecked());
  EXPECT_FALSE(form->Alarm().AlarmRinging());
  Tick("04.05.2024 07:30:01.500");
  EXPECT_EQ(sounds.waves, 3);
}

TEST_F(ClockAlarmTest, TheSoundItemsAreExclusiveAndDecideWhatRings) {
  const struct {
    const char* stored;  // Sound PC and W as the file has them
    bool pc, w;
  } rows[] = {
      {"", false, true}, {"PC=1\nW=0\n", true, false}, {"PC=1\nW=1\n", true, true}, {"PC=0\nW=0\n", false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    sounds = {};
    Start(std::string("[Sound]\n") + row.stored + "[Timer]\nOn=1\n[Edit2]\nText=00.00.0000\n[Edit3]\nText=07:30:00\n");
    EXPECT_EQ(form->s1->isChecked(), row.pc);
    EXPECT_EQ(form->s2->isChecked(), row.w);
    Tick("03.05.2024 07:30:00.005");
    Tick("03.05.2024 07:30:01.005");
    EXPECT_EQ(sounds.beeps, row.pc ? 2 : 0);
    EXPECT_EQ(sounds.waves, row.w ? 2 : 0);

    // A click checks one and unchecks the other, also a click on the
    // checked one.
    for (QAction* item : {form->s1, form->s1, form->s2, form->s2}) {
      item->trigger();
      EXPECT_TRUE(item->isChecked());
      EXPECT_NE(form->s1->isChecked(), form->s2->isChecked());
    }
    sounds = {};
    form->s1->trigger();
    Tick("03.05.2024 07:30:02.005");
    EXPECT_EQ(sounds.beeps, 1);
    EXPECT_EQ(sounds.waves, 0);
    program.reset();
  }
}

TEST_F(ClockAlarmTest, TheAlarmPanelConfirmsOnlyWithoutSpaces) {
  Start("[Clock]\nChecked=1\n");
  ASSERT_EQ(Visible(), kClockWindow);
  form->Timer1->trigger();
  EXPECT_EQ(Visible(), std::make_pair(true, true)) << "the main window beside the clock window";
  EXPECT_TRUE(GroupBox7()->isVisible());
  EXPECT_FALSE(GroupBox1()->isVisible());

  const struct {
    const char* date;
    const char* time;
  } spaced[] = {{"  .  .    ", "00:00:00"}, {"24.12.1999", "18:0 :00"}, {"2 .12.1999", "18:00:00"}};
  for (const auto& row : spaced) {
    SCOPED_TRACE(std::string(row.date) + "|" + row.time);
    boxes.shown.clear();
    Edit2()->setMaskedText(QString::fromLatin1(row.date));
    Edit3()->setMaskedText(QString::fromLatin1(row.time));
    QTest::mouseClick(IEButton1(), Qt::LeftButton);
    EXPECT_EQ(Texts(TMessageKind::Warning), std::vector<QString>{QString::fromLatin1(TAlarm::kSpacesWarning)});
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(GroupBox7()->isVisible()) << "the panel stays in front";
    EXPECT_TRUE(form->isVisible());
  }

  // Enter in a box confirms; the display mode comes back, and the host
  // panel is in front again for the next time the main window shows.
  boxes.shown.clear();
  Edit2()->setMaskedText(QStringLiteral("00.00.0000"));
  Edit3()->setMaskedText(QStringLiteral("07:30:00"));
  QTest::keyClick(Edit3(), Qt::Key_Return);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(Visible(), kClockWindow);
  EXPECT_TRUE(GroupBox1()->isVisibleTo(form));
  EXPECT_FALSE(GroupBox7()->isVisibleTo(form));
  EXPECT_FALSE(form->Timer3->isChecked()) << "confirming arms nothing";
}

TEST_F(ClockAlarmTest, LeavingAnIncompleteBoxIsRefusedInTheErrorBoxButTheButtonStillConfirms) {
  Start();
  ShowActive(form);
  form->Timer1->trigger();
  Type(Edit2(), "12");
  // The panel's button takes no focus: a click confirms (and warns about
  // the spaces) instead of leaving the box.
  QTest::mouseClick(IEButton1(), Qt::LeftButton);
  EXPECT_EQ(Texts(TMessageKind::Warning), std::vector<QString>{QString::fromLatin1(TAlarm::kSpacesWarning)});
  EXPECT_TRUE(Texts(TMessageKind::Error).empty());
  EXPECT_TRUE(Edit2()->hasFocus());

  Edit3()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Texts(TMessageKind::Error),
            std::vector<QString>{QStringLiteral("Invalid input value.  Use escape key to abandon changes.")});
  EXPECT_TRUE(Edit2()->hasFocus());
  QTest::keyClick(Edit2(), Qt::Key_Escape);
  EXPECT_EQ(Edit2()->maskedText(), QStringLiteral("  .  .    "));
  Edit3()->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(Edit3()->hasFocus());
  EXPECT_EQ(Texts(TMessageKind::Error).size(), 1u);
}

TEST_F(ClockAlarmTest, HomeTakesTheClocksDateAndTimeAndTheBellTellsTheAlarm) {
  Start();
  TFormatSettings dotted = english;
  dotted.TimeSeparator = '.';
  for (const TFormatSettings* settings : {&english, &std::as_const(dotted)}) {
    SCOPED_TRACE(settings->TimeSeparator);
    program->Form5()->SetFormatSettings(*settings);
    Tick("24.12.1999 18:00:05.300");
    QTest::keyClick(Edit2(), Qt::Key_Home);
    QTest::keyClick(Edit3(), Qt::Key_Home);
    EXPECT_EQ(Edit2()->maskedText(), QStringLiteral("24.12.1999"));
    EXPECT_EQ(Edit3()->maskedText(), QStringLiteral("18:00:05")) << "the box keeps its own separator";

    form->Timer3->trigger();
    Tick("24.12.1999 18:00:05.900");
    EXPECT_TRUE(BellShown());
    EXPECT_EQ(ClockLabel("Image1")->toolTip(), QStringLiteral("Your alarm clock will ring at: 24.12.1999 18:00:05"));
    Tick("24.12.1999 18:00:06.300");
    EXPECT_EQ(sounds.waves, 0) << "set to a second already gone";

    Type(Edit2(), "00000000");
    Tick("24.12.1999 18:00:07.300");
    EXPECT_EQ(ClockLabel("Image1")->toolTip(), QStringLiteral("Your alarm clock will ring every day at: 18:00:05"));
    form->Timer3->trigger();
  }
}

TEST_F(ClockAlarmTest, TheDisplayModeSwitchesTheWindowsAndSurvivesARestart) {
  TForm5* clock_window = Start();
  QCoreApplication::processEvents();  // the one-shot after start
  EXPECT_EQ(Visible(), kMainWindow);
  EXPECT_FALSE(form->D1->isChecked());

  form->D1->trigger();
  EXPECT_EQ(Visible(), kClockWindow);
  EXPECT_EQ(clock_window->pos(), QPoint(215, 204));
  EXPECT_TRUE(SkipsTaskbar(clock_window)) << "never on the taskbar";
  form->D1->trigger();
  EXPECT_EQ(Visible(), kMainWindow);
  form->D1->trigger();

  // The alarm and the sound choice come back with the mode.
  SetAlarm("24121999", "180000");
  form->s1->trigger();
  clock_window->move(400, 300);
  clock_window = Restart();
  EXPECT_TRUE(form->D1->isChecked());
  EXPECT_EQ(Visible(), kClockWindow);
  QCoreApplication::processEvents();
  EXPECT_EQ(Visible(), kClockWindow) << "only the clock window after start";
  EXPECT_EQ(clock_window->pos(), QPoint(400, 300));
  EXPECT_EQ(Edit2()->maskedText(), QStringLiteral("24.12.1999"));
  EXPECT_EQ(Edit3()->maskedText(), QStringLiteral("18:00:00"));
  EXPECT_TRUE(form->Timer3->isChecked());
  EXPECT_TRUE(form->s1->isChecked());
  EXPECT_FALSE(form->s2->isChecked());

  // Back to the main window, once more across a restart; the clock window's
  // place is saved while it is hidden too.
  form->D1->trigger();
  Restart();
  QCoreApplication::processEvents();
  EXPECT_EQ(Visible(), kMainWindow);
  EXPECT_EQ(TIniFile(paths.SettingsFile).ReadInteger("Form5", "Left", 0), 400);
}

TEST_F(ClockAlarmTest, MinimisedAtStartOnlyTheTrayIconRemainsAndAClickBringsTheModesWindow) {
  for (const char* mode : {"0", "1"}) {
    SCOPED_TRACE(std::string("clock mode ") + mode);
    Start(std::string("[Clock]\nChecked=") + mode + "\n[Try]\nY=1\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(Visible(), kNeither);
    emit form->Taskbar1->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(Visible(), *mode == '1' ? kClockWindow : kMainWindow);
    program.reset();
  }
}

TEST_F(ClockAlarmTest, WithoutATrayTheMinimisedClockModeComesBackThroughTheMainWindow) {
  tray = false;
  Start("[Clock]\nChecked=1\n[Try]\nY=1\n");
  QCoreApplication::processEvents();
  EXPECT_EQ(Visible(), kMainWindow);
  EXPECT_TRUE(form->isMinimized());
  EXPECT_FALSE(SkipsTaskbar(form)) << "its taskbar entry is the way back";
  // The user restores it from the taskbar: the clock window takes over.
  form->setWindowState(Qt::WindowNoState);
  QCoreApplication::processEvents();
  EXPECT_EQ(Visible(), kClockWindow);
}

TEST_F(ClockAlarmTest, DraggingMovesTheClockByThePointersTravelAndThePlaceIsSaved) {
  TForm5* clock_window = Start("[Clock]\nChecked=1\n");
  QLabel* day = ClockLabel("Label7");
  const QPoint grip = day->mapToGlobal(QPoint(20, 4));
  QTest::mousePress(day, Qt::LeftButton, {}, QPoint(20, 4));
  QTest::mouseMove(day, day->mapFromGlobal(grip + QPoint(12, 5)));
  QTest::mouseMove(day, day->mapFromGlobal(grip + QPoint(31, 22)));
  QTest::mouseRelease(day, Qt::LeftButton, {}, day->mapFromGlobal(grip + QPoint(31, 22)));
  EXPECT_EQ(clock_window->pos(), QPoint(215 + 31, 204 + 22));
  clock_window = Restart();
  EXPECT_EQ(clock_window->pos(), QPoint(246, 226));
  TIniFile settings(paths.SettingsFile);
  EXPECT_EQ(settings.ReadInteger("Form5", "Top", 0), 226);
  EXPECT_EQ(settings.ReadInteger("Form5", "Left", 0), 246);

  // A place on no screen would leave the clock where nobody can reach it.
  program.reset();
  settings.WriteInteger("Form5", "Left", -20000);
  clock_window = Start();
  EXPECT_EQ(clock_window->pos(), QPoint(215, 204));
}

TEST_F(ClockAlarmTest, TheClockAndAlarmShortcutsWorkInBothWindows) {
  TForm5* clock_window = Start();
  ShowActive(form);
  QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(GroupBox7()->isVisible());
  QTest::keyClick(Edit2(), Qt::Key_PageDown);
  EXPECT_TRUE(form->Timer3->isChecked());
  QTest::keyClick(form, Qt::Key_Z, Qt::AltModifier);
  EXPECT_TRUE(form->s1->isChecked());
  EXPECT_FALSE(form->s2->isChecked());
  QTest::keyClick(form, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(form->D1->isChecked());
  EXPECT_EQ(Visible(), kClockWindow);

  // The clock window, now in front, takes the same keys.
  ASSERT_TRUE(QTest::qWaitForWindowActive(clock_window));
  QTest::keyClick(clock_window, Qt::Key_PageDown);
  EXPECT_FALSE(form->Timer3->isChecked());
  QTest::keyClick(clock_window, Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(form->s2->isChecked());
  EXPECT_FALSE(form->s1->isChecked());
  QTest::keyClick(clock_window, Qt::Key_C, Qt::AltModifier);
  EXPECT_FALSE(form->D1->isChecked());
  EXPECT_EQ(Visible(), kMainWindow);

  // Its right click opens the main menu.
  form->D1->trigger();
  QLabel* time = ClockLabel("Label3");
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), time->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(time, &click);
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  form->PopupMenu1->hide();
}

// The heartbeat runs from the start-up's clock step on, whether the clock
// window was made or not: the alarm rings without it.
TEST_F(ClockAlarmTest, TheHeartbeatTicksOnTheProgramsClockAndKeepsTheServerTooltip) {
  for (const bool clock_mode : {false, true}) {
    SCOPED_TRACE(clock_mode ? "clock mode" : "main window");
    WriteFiveServers();
    WriteFile(paths.SettingsFile, std::string("[Timer]\nOn=1\n[Edit2]\nText=00.00.0000\n[Edit3]\nText=07:30:00\n") +
                                      "[Clock]\nChecked=" + (clock_mode ? "1" : "0") + "\n");
    clock.SetNow(At("03.05.2024 07:30:00.000"));
    sounds = {};
    Create();
    program->StartClock();
    // Only the mode that shows it makes the clock window.
    ASSERT_EQ(program->Form5() != nullptr, clock_mode);
    UserSelects(3);
    Edit1()->setToolTip(QString());
    QDeadlineTimer deadline(5000);
    while (sounds.waves == 0 && !deadline.hasExpired()) QTest::qWait(20);
    EXPECT_GE(sounds.waves, 1);
    EXPECT_EQ(notices, std::vector<QString>{QStringLiteral("07:30:00")});
    if (clock_mode) {
      EXPECT_EQ(ClockLabel("Label3")->text(), QStringLiteral("07:30:00"));
      EXPECT_EQ(ClockLabel("Label6")->text(), QStringLiteral("03.05.2024"));
    }
    EXPECT_EQ(Edit1()->toolTip(), QStringLiteral("[ D ]- d.example"));
    program.reset();
    notices.clear();
  }
}

// Each beat: the alarm's check, the clock window (the bell shows), then the
// sound, so the bell is up when the sound starts.
TEST_F(ClockAlarmTest, TheBellShowsBeforeTheAlarmSounds) {
  Start("[Timer]\nOn=1\n[Edit2]\nText=00.00.0000\n[Edit3]\nText=07:30:00\n");
  std::vector<std::string> seen;
  sounds.on_wave = [&] { seen.push_back(ClockLabel("Label3")->text().toStdString() + (BellShown() ? " bell" : "")); };
  Tick("03.05.2024 07:30:00.005");
  EXPECT_EQ(seen, std::vector<std::string>{"07:30:00 bell"});
}

}  // namespace
