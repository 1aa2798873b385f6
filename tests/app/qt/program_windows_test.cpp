// The windows after the main window: the start-up makes none of them but
// shows the tray icon and the moon; each is made when first used (the
// About window from the menu, the More Data window from the Moon
// information window, the clock window by clock mode, the New server
// dialog by "Add"); the More Data window's place in the settings file and
// its stay-on-top duty in the heartbeat.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "app/qt/Unit2.h"
#include "app/qt/program.h"
#include "mainwindow_fixture.h"
#include "moonui/qt/More.h"
#include "moonui/qt/main.h"
#include "platform/qt/spinedit.h"
#include "platform/qt/windowhints.h"
#include "timekeeping/qt/comparewindow.h"
#include "timekeeping/qt/historywindow.h"
#include "timekeeping/qt/timekeeping.h"

namespace {

class ProgramWindowsTest : public MainWindowTest {
protected:
  // Steps 2 to 6 of the start-up.
  void StartRest() {
    program->StartTheRest();
    if (program->Form5()) program->Form5()->SetFormatSettings(english);
  }

  // Closes the modal window that `open` shows; which one it was.
  const QWidget* ModalOf(const std::function<void()>& open) {
    const QWidget* modal = nullptr;
    QTimer::singleShot(0, form, [&] {
      modal = QApplication::activeModalWidget();
      if (modal) const_cast<QWidget*>(modal)->close();
    });
    open();
    return modal;
  }
};

// Started into the tray, the icon is up before any window shows: it is all
// such a start shows. Otherwise the window is asked for first.
TEST_F(ProgramWindowsTest, StartedIntoTheTrayTheIconComesFirst) {
  for (const bool into_tray : {true, false}) {
    SCOPED_TRACE(into_tray ? "into the tray" : "with its window");
    WriteFile(paths.SettingsFile, into_tray ? "[Try]\nY=1\n" : "[Try]\nY=0\n");
    Create();
    // Whether the icon showed when each window first did.
    std::vector<bool> icon_at_show;
    struct TFilter final : QObject {
      TFilter(TForm1*& form, std::vector<bool>& seen) : form_(form), seen_(seen) {}
      bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
          seen_.push_back(form_->Taskbar1->isVisible());
        return false;
      }
      TForm1*& form_;
      std::vector<bool>& seen_;
    } filter(form, icon_at_show);
    qApp->installEventFilter(&filter);
    StartRest();
    qApp->removeEventFilter(&filter);
    EXPECT_TRUE(form->Taskbar1->isVisible());
    ASSERT_FALSE(icon_at_show.empty()) << "no window showed";
    EXPECT_EQ(icon_at_show.front(), into_tray);
    program.reset();
  }
}

TEST_F(ProgramWindowsTest, NoWindowIsMadeBeforeItIsFirstUsed) {
  give_dialog = false;
  clock.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(12, 0, 0, 0));  // no new moon: the first tick draws
  Create();
  EXPECT_FALSE(form->Taskbar1->isVisible());
  StartRest();
  // Where the About window's creation showed it.
  EXPECT_TRUE(form->Taskbar1->isVisible());
  EXPECT_EQ(form->Taskbar1->icon().cacheKey(), program->MoonTick()->PhaseIcon().cacheKey());
  EXPECT_EQ(program->Form2(), nullptr);
  EXPECT_EQ(program->MainForm(), nullptr);
  EXPECT_EQ(program->frm_more(), nullptr);
  EXPECT_EQ(program->Form5(), nullptr);
  EXPECT_EQ(form->findChild<TForm4*>(), nullptr);
  EXPECT_TRUE(form->isVisible()) << "the main window's mode";

  // Each on its first use, and then the same one.
  form->MOONinformation1->trigger();
  TMainForm* moon = program->MainForm();
  ASSERT_NE(moon, nullptr);
  EXPECT_TRUE(moon->isVisible());
  EXPECT_EQ(program->frm_more(), nullptr);
  moon->mnu_more->trigger();
  ASSERT_NE(program->frm_more(), nullptr);
  EXPECT_TRUE(program->frm_more()->isVisible());

  form->D1->trigger();
  ASSERT_NE(program->Form5(), nullptr);
  EXPECT_TRUE(program->Form5()->isVisible());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(program->Form5()->pos(), QPoint(TForm5::kDesignLeft, TForm5::kDesignTop));
  form->D1->trigger();
  EXPECT_FALSE(program->Form5()->isVisible());

  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(ModalOf([&] { form->About1->trigger(); }), nullptr);
    EXPECT_EQ(form->findChildren<TForm2*>().size(), 1);
    EXPECT_NE(ModalOf([&] { form->Addservertothelis1->trigger(); }), nullptr);
    EXPECT_EQ(form->findChildren<TForm4*>().size(), 1);
  }
}

// In clock mode the start-up makes the clock window, in its saved place,
// and shows it instead of the main window.
TEST_F(ProgramWindowsTest, ClockModeMakesTheClockWindowAtTheStartInItsPlace) {
  WriteFile(paths.SettingsFile, "[Clock]\nChecked=1\n[Form5]\nTop=50\nLeft=60\n");
  Create();
  StartRest();
  ASSERT_NE(program->Form5(), nullptr);
  EXPECT_TRUE(program->Form5()->isVisible());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(program->Form5()->pos(), QPoint(60, 50));
  EXPECT_EQ(program->MainForm(), nullptr);
}

TEST_F(ProgramWindowsTest, MoreDataOfTheMoonInformationWindowShowsTheMoreDataWindow) {
  WriteFile(paths.SettingsFile, "[Location]\r\nName=Oslo\r\nLatitude=60\r\nLongitude=-11\r\n");
  Create();
  StartRest();
  form->MOONinformation1->trigger();
  ASSERT_TRUE(program->MainForm()->isVisible());
  program->MainForm()->mnu_more->trigger();
  Tfrm_more* more = program->frm_more();
  EXPECT_TRUE(more->isVisible());
  EXPECT_FALSE(more->isModal());
  EXPECT_EQ(more->edt_location()->text(), "Oslo");
  // Shown, its texts are those of the saved place.
  EXPECT_NE(program->frm_more()->findChild<QLabel*>("val_spring")->text(), "val_spring");
  // Again while it is shown: still the one window, in front.
  program->MainForm()->mnu_more->trigger();
  EXPECT_TRUE(more->isVisible());
}

TEST_F(ProgramWindowsTest, AboutShowsTheAboutWindowModally) {
  Create();
  StartRest();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  ASSERT_NE(form->About1, nullptr);
  for (int i = 0; i < 2; ++i) {
    const QWidget* modal = nullptr;
    QTimer::singleShot(0, form, [&] {
      modal = QApplication::activeModalWidget();
      if (modal) const_cast<QWidget*>(modal)->close();
    });
    if (i == 0)
      QTest::keyClick(form, Qt::Key_F1, Qt::AltModifier);
    else
      form->About1->trigger();
    EXPECT_EQ(modal, program->Form2()) << i;
    EXPECT_TRUE(program->Form2()->isHidden());
  }
}

TEST_F(ProgramWindowsTest, TheLocationIsReadOnShowAndWrittenOnHide) {
  WriteFile(paths.SettingsFile, "[location]\r\nname=Oslo\r\nlatitude=60\r\nlongitude=-11\r\n");
  Create();
  StartRest();
  program->CreateMoreDataWindow();
  Tfrm_more* more = program->frm_more();
  more->show();
  EXPECT_EQ(more->edt_location()->text(), "Oslo");
  EXPECT_EQ(more->edt_latitude()->text(), "60");
  EXPECT_EQ(more->edt_longitude()->text(), "-11");

  more->edt_location()->setText("Bergen");
  more->edt_longitude()->setText("-");  // reads as -180
  more->close();
  TIniFile ini(paths.SettingsFile);
  EXPECT_EQ(ini.ReadString("Location", "Name", "<missing>"), "Bergen");
  EXPECT_EQ(ini.ReadString("Location", "Longitude", "<missing>"), "-180");
  EXPECT_EQ(ini.ReadString("Location", "Latitude", "<missing>"), "60");

  // Another program's change to the file is what the next show finds.
  ini.WriteInteger("Location", "Latitude", -33);
  more->show();
  EXPECT_EQ(more->edt_latitude()->text(), "-33");
  EXPECT_EQ(more->edt_longitude()->text(), "-180");
}

TEST_F(ProgramWindowsTest, AWindowStillOpenAtTheCloseKeepsItsPlace) {
  Create();
  StartRest();
  program->CreateMoreDataWindow();
  program->frm_more()->show();
  program->frm_more()->edt_location()->setText("Quito");
  program->frm_more()->edt_latitude()->setValue(0);
  program->frm_more()->edt_longitude()->setValue(79);
  program->FormCloseQuery(false);
  TIniFile ini(paths.SettingsFile);
  EXPECT_EQ(ini.ReadString("Location", "Name", "<missing>"), "Quito");
  EXPECT_EQ(ini.ReadInteger("Location", "Longitude", 999), 79);
  // The store is gone: hiding afterwards writes nothing, and nothing fails.
  program->frm_more()->hide();
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ProgramWindowsTest, TheHeartbeatKeepsOnlyTheMoreDataWindowOnTopWhileAlwaysOnTopIsChecked) {
  Create();
  StartRest();
  program->CreateMoreDataWindow();
  Tfrm_more* more = program->frm_more();
  TForm5* clock_window = CreateClockWindow();
  more->show();
  const QRect place = more->geometry();
  const TDateTime now = PcTime();
  for (const bool checked : {true, false, true}) {
    form->a1->setChecked(checked);
    EXPECT_NE(more->KTop(), checked) << "before the tick";
    program->Heartbeat(now);
    EXPECT_EQ(more->KTop(), checked);
    EXPECT_EQ(KeepsAbove(more), checked);
    EXPECT_FALSE(KeepsAbove(form));
    EXPECT_FALSE(KeepsAbove(clock_window));
    EXPECT_EQ(more->geometry(), place);
  }
}

}  // namespace

// A window opened from another goes beside it, where the screen has room:
// Compare servers and Moon information beside the main window, Clock
// history beside Compare; in
// clock mode the alarm panel (the main window) beside the clock rather
// than over it, at the default places of both.
TEST_F(ProgramWindowsTest, ANewWindowOpensBesideTheOneItComesFrom) {
  Create();
  StartRest();
  form->move(20, 20);
  ASSERT_TRUE(form->isVisible());
  form->Compareservers1->trigger();
  QWidget* compare = form->findChild<TCompareWindow*>();
  ASSERT_NE(compare, nullptr);
  ASSERT_TRUE(compare->isVisible());
  EXPECT_FALSE(compare->frameGeometry().intersects(form->frameGeometry()))
      << "Compare at " << compare->x() << ", " << compare->y() << " " << compare->width() << "x" << compare->height();
  // The test's screen is small (800 x 800): Compare in its corner leaves
  // room below it.
  compare->move(0, 0);
  program->Timekeeping().ShowHistory(compare);
  // Without a meta-object of its own: found by its type among the windows.
  QWidget* history = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (dynamic_cast<THistoryWindow*>(window)) history = window;
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(history->isVisible());
  EXPECT_FALSE(history->frameGeometry().intersects(compare->frameGeometry()))
      << "History at " << history->x() << ", " << history->y() << " " << history->width() << "x" << history->height();
  compare->close();
  history->close();
  form->MOONinformation1->trigger();
  ASSERT_TRUE(program->MainForm()->isVisible());
  EXPECT_FALSE(program->MainForm()->frameGeometry().intersects(form->frameGeometry()))
      << "Moon information at " << program->MainForm()->x() << ", " << program->MainForm()->y();
  program->MainForm()->close();

  // Clock mode at the design places: the main window at 258, 130 would
  // cover the clock at 215, 204.
  form->move(258, 130);
  form->D1->trigger();
  TForm5* clock_window = program->Form5();
  ASSERT_NE(clock_window, nullptr);
  ASSERT_TRUE(clock_window->isVisible());
  ASSERT_FALSE(form->isVisible());
  form->Timer1->trigger();
  ASSERT_TRUE(form->isVisible());
  EXPECT_FALSE(form->frameGeometry().intersects(clock_window->frameGeometry()))
      << "the alarm panel at " << form->x() << ", " << form->y();
}
