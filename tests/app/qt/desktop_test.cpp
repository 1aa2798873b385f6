// The main window as a desktop user meets it: the window manager's close on
// the clock window, a ringing alarm shown where no sound is heard, the menu
// from the keyboard, Get Time off the window's thread and the start-up's
// busy cursor, whole entries in the
// server list's drop-down, and a minimised modal dialog.
#include <QAction>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <optional>

#include "mainwindow_fixture.h"
#include "moonui/qt/main.h"
#include "moonui/qt/moonticker.h"
#include "platform/qt/maskedit.h"
#include "support/wait.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

}  // namespace

// Alt+F4 under most window managers is a close request on the active
// window; on the clock window it is the program's "Cl&ose", with saving.
TEST_F(MainWindowTest, ACloseRequestOnTheClockWindowClosesTheProgramWithSaving) {
  WriteFiveServers();
  Create();
  TForm5* clock_window = CreateClockWindow();
  form->D1->setChecked(true);
  form->ApplyDisplayMode();
  ASSERT_TRUE(clock_window->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(clock_window));
  clock_window->windowHandle()->close();
  EXPECT_EQ(quits, 1) << "the program runs on";
  EXPECT_NE(ReadFile(paths.ServerListFile).find("[ C ]- c.example"), std::string::npos);
  TIniFile settings(paths.SettingsFile);
  EXPECT_TRUE(settings.ReadBool("Clock", "Checked", false));
  EXPECT_EQ(settings.ReadString("Form5", "Left", "<missing>"), "215");
}

// A ringing alarm with no sound device is still seen: one notice with the
// time, and the tray's tooltip says so ahead of the moon; switching the
// alarm off ends both at once. No window need exist for that.
TEST_F(MainWindowTest, ARingingAlarmIsNoticedAndTheTooltipSaysSoUntilSwitchedOff) {
  Create();
  program->StartMoonTick();
  const QString moon = QString::fromStdString(program->MoonTick()->PhaseTooltip());
  ASSERT_TRUE(moon.startsWith("Moon ")) << moon.toStdString();
  EXPECT_EQ(form->Taskbar1->toolTip(), moon);
  Child<TMaskEdit>("Edit2")->setMaskedText("00.00.0000");
  Child<TMaskEdit>("Edit3")->setMaskedText("07:30:00");
  form->Timer3->trigger();
  ASSERT_TRUE(form->Alarm().Armed());
  program->Heartbeat(At("10.03.2024 07:29:59.300"));
  EXPECT_TRUE(notices.empty());

  program->Heartbeat(At("10.03.2024 07:30:00.300"));
  program->Heartbeat(At("10.03.2024 07:30:01.300"));
  EXPECT_EQ(program->Form5(), nullptr);
  EXPECT_EQ(notices, std::vector<QString>{"07:30:00"}) << "one notice while it rings";
  EXPECT_EQ(form->Taskbar1->toolTip(), "Your alarm clock is ringing (07:30:00)\n" + moon);

  form->Timer3->trigger();  // "Alarm clock &on", off
  EXPECT_EQ(notices, (std::vector<QString>{"07:30:00", ""}));
  EXPECT_EQ(form->Taskbar1->toolTip(), moon);
}

// The Menu key (a keyboard context-menu request), Shift+F10 and the right
// button open the program's menu on every control, the server list (which
// has the focus at start) and the alarm boxes (which have an edit menu of
// their own) included.
TEST_F(MainWindowTest, TheMenuKeyShiftF10AndTheRightButtonOpenTheMenuOnEveryControl) {
  Create();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  const char* const host_panel[] = {"Edit1", "Button1", "GroupBox1", "Label2"};
  const char* const alarm_panel[] = {"Edit2", "Edit3", "IEButton1"};
  auto menu_opens = [&](const std::function<void()>& request) {
    form->PopupMenu1->hide();
    request();
    const bool shown = QTest::qWaitFor([&] { return form->PopupMenu1->isVisible(); }, 1000);
    form->PopupMenu1->hide();
    return shown;
  };
  for (bool alarm : {false, true}) {
    if (alarm) form->Timer1->trigger();  // "Se&t alarm clock"
    for (const char* name : alarm ? std::vector<const char*>(std::begin(alarm_panel), std::end(alarm_panel))
                                  : std::vector<const char*>(std::begin(host_panel), std::end(host_panel))) {
      SCOPED_TRACE(name);
      // In its panel: the New server dialog has controls of the same names.
      QWidget* panel = Child<QWidget>(alarm ? "GroupBox7" : "GroupBox1");
      QWidget* control = panel->objectName() == name ? panel : panel->findChild<QWidget*>(name);
      ASSERT_NE(control, nullptr);
      control->setFocus();
      const QPoint centre = control->rect().center();
      EXPECT_TRUE(menu_opens([&] {
        QContextMenuEvent key(QContextMenuEvent::Keyboard, centre, control->mapToGlobal(centre));
        QApplication::sendEvent(control, &key);
      })) << "a keyboard request for the context menu";
      EXPECT_TRUE(menu_opens([&] {
        QContextMenuEvent click(QContextMenuEvent::Mouse, centre, control->mapToGlobal(centre));
        QApplication::sendEvent(control, &click);
      })) << "right button";
      if (control->focusPolicy() != Qt::NoFocus) {
        EXPECT_TRUE(menu_opens([&] { QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier); })) << "Shift+F10";
        EXPECT_TRUE(menu_opens([&] { QTest::keyClick(control, Qt::Key_Menu); })) << "Menu key pressed";
      }
    }
  }
}

// The start-up get-and-set runs before any window shows, so it may hold the
// thread: the busy cursor shows for its fetch and is gone before its box.
TEST_F(MainWindowTest, TheStartUpGetShowsTheBusyCursorUntilItsBox) {
  std::vector<std::optional<Qt::CursorShape>> during;
  source.answer = [&](const std::string&) -> TDateTime {
    const QCursor* cursor = QApplication::overrideCursor();
    during.push_back(cursor ? std::optional(cursor->shape()) : std::nullopt);
    throw Exception("no answer");
  };
  struct TCursorAtBox final : TMessagePresenter {
    std::vector<bool> busy;
    void Show(QWidget*, TMessageKind, const QString&) override { busy.push_back(QApplication::overrideCursor()); }
    bool Ask(QWidget*, const QString&) override { return true; }
  } at_box;
  TScopedPresenter scoped_at_box(at_box);
  WriteFiveServers();
  TIniFile(paths.SettingsFile).WriteBool("Host", "G", true);
  TIniFile(paths.SettingsFile).WriteBool("Host", "S", true);
  TIniFile(paths.SettingsFile).WriteInteger("Edit1", "Text", 2);
  Create();
  EXPECT_EQ(during, (std::vector<std::optional<Qt::CursorShape>>{Qt::WaitCursor}));
  EXPECT_EQ(at_box.busy, std::vector<bool>{false});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Get Time and Get and Set time ask off the window's thread: while a server
// keeps silent the loop goes on (timers fire, the heartbeat ticks), the host
// panel says whom it waits for, Get and Set wait, and Escape lets the answer
// go (it changes nothing when it comes). An answer that comes is shown as
// before, and Get and Set sets by it.
TEST_F(MainWindowTest, GetAsksOffTheWindowsThreadAndEscapeLetsTheAnswerGo) {
  std::atomic<bool> release{false};
  std::atomic<int> asked{0}, answered{0};
  source.answer = [&](const std::string&) -> TDateTime {
    ++asked;
    // A silent server, bounded: without the thread the test ends, failed.
    orvale_test::WaitUntil([&] { return release.load(); }, std::chrono::seconds(3));
    ++answered;
    return PcTime() + 5.0 / 86400;
  };
  WriteFiveServers();
  Create();
  form->show();
  UserSelects(2);
  QLabel* label = Child<QLabel>("Label2");
  const auto waiting_shown = [&] {
    return label->text() == QStringLiteral("Asking C...") && !Child<QPushButton>("Button1")->isEnabled() &&
           !Child<QPushButton>("Button2")->isEnabled() && !form->GetTime1->isEnabled() &&
           !form->SetTime1->isEnabled() && !form->GetSetTime1->isEnabled();
  };
  const auto ticks_meanwhile = [&] {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    return QTest::qWaitFor([&] { return ticks >= 5; }, 2000);
  };

  form->Button1Click();
  EXPECT_TRUE(form->GetWaiting()) << "the click returned while the server is silent";
  EXPECT_TRUE(waiting_shown()) << label->text().toStdString();
  EXPECT_TRUE(ticks_meanwhile()) << "the loop stood still";
  program->Heartbeat(clock.Now());
  // A second Get waits for the first; Escape lets it go.
  form->GetTime1->trigger();
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_FALSE(form->GetWaiting());
  EXPECT_EQ(Label2(), QString());
  EXPECT_TRUE(Child<QPushButton>("Button1")->isEnabled());
  EXPECT_FALSE(SetEnabled());
  release = true;
  EXPECT_TRUE(QTest::qWaitFor([&] { return answered == 1; }, 5000));
  QTest::qWait(20);
  EXPECT_EQ(Label2(), QString()) << "the answer let go changed the display";
  EXPECT_TRUE(boxes.shown.empty());

  // Get and Set, answered: the label passes through, the clock is set once.
  release = false;
  form->GetSetTime1->trigger();
  EXPECT_TRUE(waiting_shown());
  release = true;
  WaitForGet();
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(clock.SetCalls()[0].Second, 5);
  EXPECT_EQ(Label2(), QString());
  EXPECT_FALSE(SetEnabled());
  EXPECT_TRUE(Child<QPushButton>("Button1")->isEnabled());
  EXPECT_EQ(asked.load(), 2);
  EXPECT_TRUE(boxes.shown.empty());
}

// The box keeps its width; its opened list shows the longest entry whole,
// as the list stands when it opens.
TEST_F(MainWindowTest, TheDropDownIsAsWideAsItsLongestEntry) {
  const QString longest = "[ Physikalisch-Technische Bundesanstalt, Braunschweig ]- ptbtime1.ptb.de";
  WriteFile(paths.ServerListFile, "[ A ]- a.example\r\n" + longest.toStdString() + "\r\n");
  Create();
  form->show();
  EXPECT_EQ(Edit1()->width(), 223);
  QAbstractItemView* list = Edit1()->view();
  const auto opened_width = [&] {
    Edit1()->showPopup();
    const int width = list->minimumWidth();
    Edit1()->hidePopup();
    return width;
  };
  const auto needed = [&](const QString& text) { return QFontMetrics(list->font()).horizontalAdvance(text); };
  EXPECT_GE(opened_width(), needed(longest));
  // Added later: the list grows with it; deleted again, it shrinks back.
  form->AddServerFromDialog("Physikalisch-Technische Bundesanstalt, Braunschweig, Germany", "ptbtime1.ptb.de.example");
  const QString longer = Edit1()->currentText();
  ASSERT_GT(needed(longer), needed(longest));
  EXPECT_GE(opened_width(), needed(longer));
  form->Deleteserverfromlist1Click();
  const int width = opened_width();
  EXPECT_GE(width, needed(longest));
  EXPECT_LT(width, needed(longer));
  // Never narrower than the box.
  form->Deleteserverfromlist1Click();
  UserSelects(1);
  form->Deleteserverfromlist1Click();
  UserSelects(0);
  form->Deleteserverfromlist1Click();
  EXPECT_EQ(Edit1()->count(), 0);
  EXPECT_GE(opened_width(), 223);
  // But never wider than the screen: an entry longer than that is cut, and
  // the list opens on the screen whole.
  form->AddServerFromDialog("Far", QString(4998, QLatin1Char('a')) + ".example");
  const QRect screen = Edit1()->screen()->availableGeometry();
  EXPECT_LE(opened_width(), screen.width());
  EXPECT_NE(list->textElideMode(), Qt::ElideNone);
  Edit1()->showPopup();
  QWidget* popup = list->window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
  EXPECT_TRUE(screen.contains(popup->geometry())) << popup->x() << " " << popup->width();
  Edit1()->hidePopup();
}

// The window manager may draw a minimise button on the modal dialog though
// the dialog asks for a close button only: minimised, dialog and window
// come straight back, not into the tray.
TEST_F(MainWindowTest, AMinimisedModalDialogComesBackOverItsWindow) {
  Create();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  bool checked = false;
  QTimer::singleShot(100, dialog, [&] {
    dialog->setWindowState(dialog->windowState() | Qt::WindowMinimized);
    form->setWindowState(form->windowState() | Qt::WindowMinimized);
    QTimer::singleShot(300, dialog, [&] {
      checked = true;
      EXPECT_FALSE(dialog->isMinimized());
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_FALSE(form->isMinimized());
      EXPECT_TRUE(form->isVisible()) << "the window went into the tray under its dialog";
      EXPECT_FALSE(form->ApplicationMinimized());
      dialog->reject();
    });
  });
  form->Addservertothelis1Click();
  EXPECT_TRUE(checked);
  // Only the border buttons the windows name.
  const Qt::WindowFlags main_flags = form->windowFlags();
  EXPECT_TRUE(main_flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(main_flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(main_flags & Qt::WindowMaximizeButtonHint);
  const Qt::WindowFlags dialog_flags = dialog->windowFlags();
  EXPECT_TRUE(dialog_flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog_flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}
