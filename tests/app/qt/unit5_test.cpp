#include "app/qt/Unit5.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/digitalfont.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

const TFormatSettings kEnglish = TFormatSettings::English();

struct Form5Test : ::testing::Test {
  TAlarm alarm;
  QMenu menu;
  int toggles = 0;
  int closes = 0;
  TDateTime now = 0;  // the hooks' time; the system's while 0
  std::unique_ptr<TForm5> form;

  void SetUp() override {
    QMenu* sound = menu.addMenu("Alar&m sound");
    sound->addAction("&PC speaker")->setObjectName("s1");
    menu.addAction("Alarm clock &on")->setObjectName("Timer3");
    TClockHooks hooks;
    hooks.Now = [this] { return now != 0 ? now : Now(); };
    hooks.ToggleAlarm = [this] {
      ++toggles;
      alarm.Toggle();
    };
    hooks.PopupMenu = &menu;
    hooks.Close = [this] { ++closes; };
    form = std::make_unique<TForm5>(alarm, std::move(hooks));
    form->SetFormatSettings(kEnglish);
  }

  // A beat as the owner runs it: the alarm's check, then the window.
  void Tick(const char* at) {
    alarm.Check(At(at));
    form->refresh(At(at));
  }

  QLabel* Label(const char* name) { return form->findChild<QLabel*>(name); }
  QWidget* Widget(const char* name) { return form->findChild<QWidget*>(name); }
  bool BellShown() { return !Label("Image1")->isHidden(); }
  // How opaque the bell's body is in the picture it shows now.
  int BellOpacity() {
    const QImage picture = Label("Image1")->pixmap().toImage();
    return qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2));
  }
  bool BellLit() { return BellOpacity() == 255; }
};

TEST_F(Form5Test, WindowAsDesigned) {
  EXPECT_EQ(form->objectName(), "Form5");
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form->size(), QSize(147, 36));
  EXPECT_EQ(form->Left(), 215);
  EXPECT_EQ(form->Top(), 204);
  EXPECT_EQ(Widget("GroupBox5")->geometry(), QRect(0, 0, 147, 36));
  EXPECT_EQ(Label("Label3")->geometry(), QRect(36, 3, 74, 20));
  EXPECT_EQ(Label("Image1")->geometry(), QRect(8, 8, 16, 16));
  // Between creation and the first tick the labels show their design texts.
  EXPECT_EQ(Label("Label3")->text(), "00:00:00");
  EXPECT_EQ(Label("Label7")->text(), "----------");
  EXPECT_EQ(Label("Label6")->text(), "00.00.0000");
  EXPECT_FALSE(BellShown());
  // The figures are the digital face and fit their label once the window
  // shows.
  form->show();
  const QFont figures = Label("Label3")->font();
  EXPECT_EQ(figures.family(), DigitalFont(23).family());
  EXPECT_LE(QFontMetrics(figures).horizontalAdvance("00:00:00"), 74);
}

TEST_F(Form5Test, RefreshWritesDayNameDateAndTime) {
  struct Case {
    const char* at;
    const char* day;
    const char* date;
    const char* time;
  } cases[] = {
      {"24.12.1999 18:00:05.300", "Friday", "24.12.1999", "18:00:05"},
      {"01.01.2000 00:00:00.000", "Saturday", "01.01.2000", "00:00:00"},
      {"29.02.2000 23:59:59.999", "Tuesday", "29.02.2000", "23:59:59"},
      {"01.03.2000 09:05:07.000", "Wednesday", "01.03.2000", "09:05:07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    form->refresh(At(c.at));
    EXPECT_EQ(Label("Label7")->text(), c.day);
    EXPECT_EQ(Label("Label6")->text(), c.date);
    EXPECT_EQ(Label("Label3")->text(), c.time);
    EXPECT_EQ(form->DateText(), c.date);
    EXPECT_EQ(form->TimeText(), c.time);
    const QRect date = Label("Label6")->geometry();
    EXPECT_EQ(date.x() + date.width(), 144);
    EXPECT_EQ(date.y(), 23);
    EXPECT_GE(date.width(), QFontMetrics(Label("Label6")->font()).horizontalAdvance(c.date));
  }
}

TEST_F(Form5Test, DayNameStaysCentredClearOfTheDate) {
  TFormatSettings long_names = kEnglish;
  long_names.LongDayNames = {"Sonntagnachmittag",    "Montagnachmittag",  "Dienstagnachmittag", "Mittwochnachmittag",
                             "Donnerstagnachmittag", "Freitagnachmittag", "Samstagnachmittag"};
  for (const TFormatSettings* settings : {&kEnglish, &std::as_const(long_names)}) {
    form->SetFormatSettings(*settings);
    for (int day = 20; day <= 26; ++day) {  // a week in September 2020
      form->refresh(EncodeDate(2020, 9, day) + 0.5);
      QLabel* name = Label("Label7");
      SCOPED_TRACE(name->text().toStdString());
      const int width = QFontMetrics(name->font()).horizontalAdvance(name->text());
      const int centre = name->x() + name->width() / 2;
      EXPECT_LT(centre + (width + 1) / 2, Label("Label6")->x());
      EXPECT_GT(width, 0);
    }
  }
}

TEST_F(Form5Test, TimeFollowsTheRegionalSeparator) {
  TFormatSettings dotted = kEnglish;
  dotted.TimeSeparator = '.';
  form->SetFormatSettings(dotted);
  form->refresh(At("24.12.1999 07:30:00.600"));
  EXPECT_EQ(Label("Label3")->text(), "07.30.00");
  EXPECT_EQ(QString::fromStdString(FormatDateTime("hh:mm:ss", At("24.12.1999 07:30:00.600"), dotted)), "07.30.00");
  // What Home in the alarm boxes takes while no clock window exists.
  EXPECT_EQ(TForm5::TimeTextAt(At("24.12.1999 07:30:00.600"), dotted), "07.30.00");
  EXPECT_EQ(TForm5::DateTextAt(At("24.12.1999 07:30:00.600"), dotted), "24.12.1999");
}

// Made and shown in one go (the program makes it when it first shows), the
// window's first picture has the time, not the design's zeros.
TEST_F(Form5Test, TheFirstShowHasTheTimeBeforeAnyBeat) {
  now = At("24.12.1999 18:00:05.300");
  form->show();
  EXPECT_EQ(Label("Label3")->text(), "18:00:05");
  EXPECT_EQ(Label("Label6")->text(), "24.12.1999");
  EXPECT_EQ(Label("Label7")->text(), "Friday");
  const QRect date = Label("Label6")->geometry();
  EXPECT_EQ(date.x() + date.width(), 144);
}

TEST_F(Form5Test, BellShownExactlyWhenArmedWithTheAlarmsTooltip) {
  alarm.SetDateText("00.00.0000");
  alarm.SetTimeText("07:30:00");
  form->refresh(At("24.12.1999 12:00:00.000"));
  EXPECT_FALSE(BellShown());
  alarm.SetArmed(true);
  EXPECT_FALSE(BellShown());  // until the next tick
  form->refresh(At("24.12.1999 12:00:01.000"));
  EXPECT_TRUE(BellShown());
  EXPECT_EQ(Label("Image1")->toolTip(), "Your alarm clock will ring every day at: 07:30:00");

  alarm.SetDateText("24.12.1999");
  alarm.SetTimeText("18:00:00");
  form->refresh(At("24.12.1999 12:00:02.000"));
  EXPECT_EQ(Label("Image1")->toolTip(), "Your alarm clock will ring at: 24.12.1999 18:00:00");

  alarm.SetArmed(false);
  form->refresh(At("24.12.1999 12:00:03.000"));
  EXPECT_FALSE(BellShown());
}

// What a screen reader says of the bell follows the alarm: its time (and
// date, for once), on, ringing, off; switching it on or off alone counts.
TEST_F(Form5Test, TheBellReadsTheAlarmsTimeAndState) {
  const auto spoken = [this] { return Label("Image1")->accessibleName().toStdString(); };
  alarm.SetDateText("00.00.0000");
  alarm.SetTimeText("07:30:00");
  alarm.SetArmed(true);
  Tick("24.12.1999 07:29:58.200");
  EXPECT_EQ(spoken(), "Alarm at 07:30:00, on");
  Tick("24.12.1999 07:30:00.200");
  EXPECT_EQ(spoken(), "Alarm at 07:30:00, ringing");
  alarm.SetArmed(false);
  Tick("24.12.1999 07:30:01.200");
  EXPECT_EQ(spoken(), "Alarm at 07:30:00, off");
  alarm.SetArmed(true);
  Tick("24.12.1999 07:30:02.200");
  EXPECT_EQ(spoken(), "Alarm at 07:30:00, on");
  alarm.SetDateText("24.12.1999");
  alarm.SetTimeText("18:00:00");
  Tick("24.12.1999 07:30:03.200");
  EXPECT_EQ(spoken(), "Alarm at 24.12.1999 18:00:00, on");
}

// In either half of the blink: a double-click that lands on the panel
// behind a hidden bell would leave the alarm ringing.
TEST_F(Form5Test, DoubleClickOnTheBellSwitchesTheAlarmOff) {
  alarm.SetDateText("00.00.0000");
  alarm.SetTimeText("07:30:00");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  for (const bool lit : {true, false}) {
    SCOPED_TRACE(lit ? "bright half" : "dim half");
    const int before = toggles;
    alarm.SetArmed(true);
    Tick("24.12.1999 07:29:59.200");
    Tick("24.12.1999 07:30:00.200");
    ASSERT_TRUE(alarm.AlarmRinging());
    // The half where the bell shows least, whatever the blink does to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (BellShown() && BellLit()) == lit; }, 2000));
    // Where the user aims, through the window as the pointer would.
    const QPoint bell = Label("Image1")->geometry().center();
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, bell);
    EXPECT_EQ(toggles, before + 1);
    EXPECT_FALSE(alarm.AlarmRinging());
    Tick("24.12.1999 07:30:01.200");
    EXPECT_FALSE(BellShown());
    EXPECT_FALSE(alarm.AlarmRinging()) << "rings on";
  }
}

// Alt+F4 and the window manager's close reach the window as a close request
// on its native window: it runs the program's close and stays where it is.
TEST_F(Form5Test, ACloseRequestRunsTheProgramsCloseInsteadOfHiding) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->windowHandle()->close();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(form->isVisible());
  form->close();
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(form->isVisible());
}

// A ringing alarm is seen, not only heard: the bell blinks from the tick
// that rings until the alarm is switched off.
TEST_F(Form5Test, TheRingingBellBlinksUntilTheAlarmIsSwitchedOff) {
  alarm.SetDateText("00.00.0000");
  alarm.SetTimeText("07:30:00");
  alarm.SetArmed(true);
  Tick("24.12.1999 07:29:59.200");
  EXPECT_FALSE(form->ShowsRinging());

  Tick("24.12.1999 07:30:00.200");
  EXPECT_TRUE(form->ShowsRinging());
  EXPECT_TRUE(BellShown());
  EXPECT_TRUE(BellLit());
  // It blinks by its picture; the widget never hides, so a double-click
  // always has something to land on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !BellLit(); }, 2000)) << "the bell does not blink";
  EXPECT_TRUE(BellShown());
  EXPECT_GT(BellOpacity(), 0) << "the dim bell is not seen at all";
  EXPECT_TRUE(QTest::qWaitFor([&] { return BellLit(); }, 2000)) << "the bell does not come back";
  EXPECT_TRUE(BellShown());
  Tick("24.12.1999 07:30:01.200");
  EXPECT_TRUE(form->ShowsRinging());

  // Off without waiting for the next tick.
  alarm.SetArmed(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->ShowsRinging(); }, 2000));
  EXPECT_FALSE(BellShown());
  // Nothing is left to blink it.
  EXPECT_FALSE(form->findChild<QTimer*>("Blink")->isActive()) << "still blinking";
  // Armed again, it shows bright, not in whatever half the blink ended.
  alarm.SetArmed(true);
  form->refresh(At("24.12.1999 07:30:02.200"));
  EXPECT_TRUE(BellShown());
  EXPECT_TRUE(BellLit());
  EXPECT_FALSE(form->findChild<QTimer*>("Blink")->isActive());
}

// Dragging by any part moves the window by the pointer's travel.
TEST_F(Form5Test, DraggingByAnyPartMovesTheWindow) {
  alarm.SetArmed(true);
  form->refresh(At("24.12.1999 12:00:00.000"));  // shows the bell
  form->show();
  for (const char* name : {"GroupBox5", "Label3", "Label7", "Label6", "Image1"}) {
    SCOPED_TRACE(name);
    form->move(300, 200);
    QCoreApplication::processEvents();
    QWidget* part = Widget(name);
    const QPoint grip = part->mapToGlobal(QPoint(3, 3));
    QTest::mousePress(part, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(form->Dragging());
    // Each move is where the pointer is on the screen, wherever the window
    // has got to by then.
    for (const QPoint& travel : {QPoint(10, 4), QPoint(25, -7), QPoint(-40, 30)})
      QTest::mouseMove(part, part->mapFromGlobal(grip + travel));
    QTest::mouseRelease(part, Qt::LeftButton, {}, part->mapFromGlobal(grip + QPoint(-40, 30)));
    EXPECT_FALSE(form->Dragging());
    EXPECT_EQ(form->pos(), QPoint(260, 230));
    // No drag after the release.
    QTest::mouseMove(part, part->mapFromGlobal(grip + QPoint(0, 0)));
    EXPECT_EQ(form->pos(), QPoint(260, 230));
  }
}

TEST_F(Form5Test, OtherButtonsNeitherStartNorEndADrag) {
  form->show();
  QWidget* part = Widget("Label3");
  QTest::mousePress(part, Qt::RightButton, {}, QPoint(3, 3));
  EXPECT_FALSE(form->Dragging());
  QTest::mouseRelease(part, Qt::RightButton, {}, QPoint(3, 3));
  QTest::mousePress(part, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mousePress(part, Qt::MiddleButton, {}, QPoint(3, 3));
  QTest::mouseRelease(part, Qt::MiddleButton, {}, QPoint(3, 3));
  EXPECT_TRUE(form->Dragging());
  QTest::mouseRelease(part, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_FALSE(form->Dragging());
}

TEST_F(Form5Test, RightClickOpensTheMainMenuWhoseShortcutsWorkHere) {
  form->show();
  QLabel* time = Label("Label3");
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), time->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(time, &click);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
  // Submenu items too.
  QStringList names;
  for (QAction* action : form->actions()) names << action->objectName();
  EXPECT_TRUE(names.contains("s1"));
  EXPECT_TRUE(names.contains("Timer3"));
}

// As in the main window, the keyboard opens the menu: Shift+F10 and the
// Menu key, the window being the active one.
TEST_F(Form5Test, ShiftF10AndTheMenuKeyOpenTheMainMenuHere) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  for (const QKeyCombination key : {Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu)}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 1000));
    EXPECT_TRUE(form->geometry().contains(menu.pos())) << "over the clock";
    menu.hide();
  }
}

TEST_F(Form5Test, CreationPlacesTheWindow) {
  form->FormCreate(300, 120);
  EXPECT_EQ(form->Top(), 300);
  EXPECT_EQ(form->Left(), 120);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
