// The windows after the main window, as the start-up makes them: their
// order, the About window from the menu, the More Data window's place in
// the settings file and its stay-on-top duty in the clock window's tick.
#include <QAction>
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

namespace {

class ProgramWindowsTest : public MainWindowTest {
protected:
  // Steps 2 to 6 of the start-up; what each window's creation found.
  struct TStep {
    std::string window;
    bool tray_icon_shown;
    bool more_data_exists;
  };
  std::vector<TStep> CreateTheRest() {
    std::vector<TStep> steps;
    form4 = CreateTheOtherWindows(*form, [&](const QWidget* window) {
      steps.push_back({window->objectName().toStdString(), form->Taskbar1->isVisible(), form->frm_more() != nullptr});
    });
    if (form->Form5()) form->Form5()->SetFormatSettings(english);
    return steps;
  }

  // The dialog is the main window's child: it goes first.
  void TearDown() override {
    form4.reset();
    MainWindowTest::TearDown();
  }

  std::unique_ptr<TForm4> form4;
};

TEST_F(ProgramWindowsTest, TheWindowsAreCreatedInTheirOrderAndHidden) {
  Create();
  EXPECT_FALSE(form->Taskbar1->isVisible());
  const std::vector<TStep> steps = CreateTheRest();
  std::vector<std::string> order;
  for (const TStep& step : steps) order.push_back(step.window);
  EXPECT_EQ(order, (std::vector<std::string>{"Form2", "MainForm", "frm_more", "Form4", "Form5"}));
  // The About window's creation shows the tray icon.
  ASSERT_FALSE(steps.empty());
  EXPECT_TRUE(steps[0].tray_icon_shown);
  EXPECT_FALSE(steps[0].more_data_exists);
  for (const QWidget* window : std::initializer_list<const QWidget*>{form->Form2(), form->MainForm(), form->frm_more(),
                                                                     form4.get(), form->Form5()})
    EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
  // The More Data window refreshes from its creation on, shown or not.
  EXPECT_TRUE(form->frm_more()->Timer()->isActive());
}

TEST_F(ProgramWindowsTest, MoreDataOfTheMoonInformationWindowShowsTheMoreDataWindow) {
  WriteFile(paths.SettingsFile, "[Location]\r\nName=Oslo\r\nLatitude=60\r\nLongitude=-11\r\n");
  Create();
  CreateTheRest();
  form->MOONinformation1->trigger();
  ASSERT_TRUE(form->MainForm()->isVisible());
  form->MainForm()->mnu_more->trigger();
  Tfrm_more* more = form->frm_more();
  EXPECT_TRUE(more->isVisible());
  EXPECT_FALSE(more->isModal());
  EXPECT_EQ(more->edt_location()->text(), "Oslo");
  // Shown, its texts are those of the saved place.
  EXPECT_NE(form->frm_more()->findChild<QLabel*>("val_spring")->text(), "val_spring");
  // Again while it is shown: still the one window, in front.
  form->MainForm()->mnu_more->trigger();
  EXPECT_TRUE(more->isVisible());
}

TEST_F(ProgramWindowsTest, AboutShowsTheAboutWindowModally) {
  Create();
  CreateTheRest();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ASSERT_NE(form->About1, nullptr);
  for (int i = 0; i < 2; ++i) {
    const QWidget* modal = nullptr;
    QTimer::singleShot(0, form.get(), [&] {
      modal = QApplication::activeModalWidget();
      if (modal) const_cast<QWidget*>(modal)->close();
    });
    if (i == 0)
      QTest::keyClick(form.get(), Qt::Key_F1, Qt::AltModifier);
    else
      form->About1->trigger();
    EXPECT_EQ(modal, form->Form2()) << i;
    EXPECT_TRUE(form->Form2()->isHidden());
  }
}

TEST_F(ProgramWindowsTest, TheLocationIsReadOnShowAndWrittenOnHide) {
  WriteFile(paths.SettingsFile, "[location]\r\nname=Oslo\r\nlatitude=60\r\nlongitude=-11\r\n");
  Create();
  CreateTheRest();
  Tfrm_more* more = form->frm_more();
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
  CreateTheRest();
  form->frm_more()->show();
  form->frm_more()->edt_location()->setText("Quito");
  form->frm_more()->edt_latitude()->setValue(0);
  form->frm_more()->edt_longitude()->setValue(79);
  form->FormCloseQuery(false);
  TIniFile ini(paths.SettingsFile);
  EXPECT_EQ(ini.ReadString("Location", "Name", "<missing>"), "Quito");
  EXPECT_EQ(ini.ReadInteger("Location", "Longitude", 999), 79);
  // The store is gone: hiding afterwards writes nothing, and nothing fails.
  form->frm_more()->hide();
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ProgramWindowsTest, TheClockTickKeepsOnlyTheMoreDataWindowOnTopWhileAlwaysOnTopIsChecked) {
  Create();
  CreateTheRest();
  Tfrm_more* more = form->frm_more();
  TForm5* clock_window = form->Form5();
  more->show();
  const QRect place = more->geometry();
  const TDateTime now = PcTime();
  for (const bool checked : {true, false, true}) {
    form->a1->setChecked(checked);
    EXPECT_NE(more->KTop(), checked) << "before the tick";
    clock_window->refresh(now);
    EXPECT_EQ(more->KTop(), checked);
    EXPECT_EQ(KeepsAbove(more), checked);
    EXPECT_FALSE(KeepsAbove(form.get()));
    EXPECT_FALSE(KeepsAbove(clock_window));
    EXPECT_EQ(more->geometry(), place);
  }
}

}  // namespace
