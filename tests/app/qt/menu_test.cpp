// The popup menu: items, shortcuts, enabled states and commands; the tray
// icon and minimising.
#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include "app/qt/menustyle.h"
#include "mainwindow_fixture.h"
#include "platform/qt/windowhints.h"

namespace {

struct TItem {
  const char* name;
  const char* caption;
  QKeySequence shortcut;
  bool checkable;
  bool has_picture;
};

std::vector<std::string> Names(const QMenu* menu) {
  std::vector<std::string> names;
  for (const QAction* action : menu->actions()) names.push_back(action->objectName().toStdString());
  return names;
}

}  // namespace

TEST_F(MainWindowTest, TheMenuHasItsItemsInOrder) {
  Create();
  EXPECT_EQ(Names(form->PopupMenu1), (std::vector<std::string>{"GetTime1",
                                                               "SetTime1",
                                                               "GetSetTime1",
                                                               "N3",
                                                               "Addservertothelis1",
                                                               "Deleteserverfromlist1",
                                                               "Editselectedhost1",
                                                               "N7",
                                                               "N5",
                                                               "Save1",
                                                               "N6",
                                                               "Timer1",
                                                               "Timer3",
                                                               "N1",
                                                               "D1",
                                                               "a1",
                                                               "Sound1",
                                                               "Onstartup1",
                                                               "N2",
                                                               "CLOSE1",
                                                               "N4",
                                                               "Help1"}));
  EXPECT_EQ(Names(form->Sound1), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(form->Sound1->title(), QStringLiteral("Alar&m sound"));
  EXPECT_FALSE(form->Sound1->menuAction()->icon().isNull());
  EXPECT_EQ(Names(form->Onstartup1), (std::vector<std::string>{"Gettimeonstartup1", "R1", "Minimizetotry1"}));
  EXPECT_EQ(form->Onstartup1->title(), QStringLiteral("On start&up"));

  const TItem items[] = {
      {"GetTime1", "&Get time", QKeySequence(Qt::ALT | Qt::Key_G), false, true},
      {"SetTime1", "&Set time", QKeySequence(Qt::ALT | Qt::Key_S), false, true},
      {"GetSetTime1", "G&et and Set time", QKeySequence(Qt::Key_PageUp), false, false},
      {"Addservertothelis1", "&Add server to the list", QKeySequence(Qt::ALT | Qt::Key_Insert), false, false},
      {"Deleteserverfromlist1", "&Delete server from list", QKeySequence(Qt::ALT | Qt::Key_Delete), false, false},
      {"Editselectedhost1", "Edit selected server", QKeySequence(Qt::ALT | Qt::Key_E), false, false},
      {"Save1", "Sa&ve host name", QKeySequence(Qt::ALT | Qt::Key_V), true, false},
      {"Timer1", "Se&t alarm clock", QKeySequence(Qt::ALT | Qt::Key_A), false, true},
      {"Timer3", "Alarm clock &on", QKeySequence(Qt::Key_PageDown), true, false},
      {"D1", "Display &clock", QKeySequence(Qt::ALT | Qt::Key_C), true, false},
      {"a1", "A&llways on top", QKeySequence(Qt::ALT | Qt::Key_T), true, false},
      {"s1", "&PC speaker", QKeySequence(Qt::ALT | Qt::Key_Z), true, false},
      {"s2", "&Windows", QKeySequence(Qt::ALT | Qt::Key_X), true, false},
      {"Gettimeonstartup1", "Get a&nd Set time", QKeySequence(Qt::ALT | Qt::Key_D), true, false},
      {"R1", "&Run on Windows startup", QKeySequence(Qt::ALT | Qt::Key_R), true, false},
      {"Minimizetotry1", "Minimize to system &tray", QKeySequence(Qt::ALT | Qt::Key_M), true, false},
      {"CLOSE1", "Cl&ose", QKeySequence(Qt::ALT | Qt::Key_F4), false, false},
      {"Help1", "&Help", QKeySequence(Qt::Key_F1), false, false},
  };
  for (const TItem& item : items) {
    const QAction* action = form->findChild<QAction*>(QString::fromLatin1(item.name));
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), QString::fromLatin1(item.caption)) << item.name;
    EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut) << item.name;
    EXPECT_EQ(action->isCheckable(), item.checkable) << item.name;
    EXPECT_EQ(!action->icon().isNull(), item.has_picture) << item.name;
    EXPECT_EQ(action->isEnabled(), std::string(item.name) != "SetTime1") << item.name;
    // Of the check items only "&Windows" is checked at design.
    EXPECT_EQ(action->isChecked(), std::string(item.name) == "s2") << item.name;
  }
  EXPECT_EQ(form->ImageList1.size(), 6);
  for (const QIcon& picture : form->ImageList1) EXPECT_FALSE(picture.isNull());
}

TEST_F(MainWindowTest, MenuItemsAre32PixelsHighAndAtLeast180Wide) {
  Create();
  form->PopupMenu1->ensurePolished();
  form->PopupMenu1->adjustSize();
  for (QAction* action : {form->GetTime1, form->Save1, form->Help1, form->Onstartup1->menuAction()}) {
    const QRect rect = form->PopupMenu1->actionGeometry(action);
    EXPECT_EQ(rect.height(), TMenuItemStyle::kItemHeight) << action->objectName().toStdString();
    EXPECT_GE(rect.width(), TMenuItemStyle::kItemWidth) << action->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, DeleteAndEditAreEnabledWhenTheMenuOpensWithASelection) {
  WriteFiveServers();
  Create();
  for (int selected : {-1, 3, -1}) {
    UserSelects(selected);
    emit form->PopupMenu1->aboutToShow();
    EXPECT_EQ(form->Deleteserverfromlist1->isEnabled(), selected >= 0);
    EXPECT_EQ(form->Editselectedhost1->isEnabled(), selected >= 0);
    EXPECT_TRUE(form->Addservertothelis1->isEnabled());
  }
  // The same menu opens on the tray icon.
  EXPECT_EQ(form->Taskbar1->contextMenu(), form->PopupMenu1);
  EXPECT_EQ(form->Taskbar1->toolTip(), QString());
  EXPECT_FALSE(form->Taskbar1->icon().isNull());
}

TEST_F(MainWindowTest, ShortcutsWorkWhileTheMainWindowIsActive) {
  WriteFiveServers();
  Create();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  UserSelects(0);
  // The server is always two seconds ahead of the (fake) PC clock.
  source.answer = [this](const std::string&) { return clock.Now() + 2.0 / 86400; };

  QTest::keyClick(form.get(), Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(source.hosts.size(), 1u);
  EXPECT_TRUE(SetEnabled());
  QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  // The list has the focus: Page Up still runs get and set.
  Edit1()->setFocus();
  QTest::keyClick(Edit1(), Qt::Key_PageUp);
  EXPECT_EQ(source.hosts.size(), 2u);
  EXPECT_EQ(clock.SetCalls().size(), 2u);
  EXPECT_EQ(Edit1()->currentIndex(), 0) << "Page Up must not move the selection";

  QTest::keyClick(form.get(), Qt::Key_V, Qt::AltModifier);
  EXPECT_TRUE(form->Save1->isChecked());
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(paths.Directory + "Orvale.html")));
  QTest::keyClick(form.get(), Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(form->Closed());
}

TEST_F(MainWindowTest, RunOnStartupWritesTheEntryAndShowsItsErrorInTheErrorBox) {
  Create();
  form->R1->trigger();
  form->R1->trigger();
  EXPECT_EQ(autostart, (std::vector<bool>{true, false}));
  EXPECT_TRUE(boxes.shown.empty());
  const struct {
    const char* error;
    const char* shown;
  } rows[] = {
      {"Failed to create key /home/u/.config/autostart", "Failed to create key /home/u/.config/autostart."},
      {"Failed to set data for '/home/u/.config/autostart/orvale.desktop'",
       "Failed to set data for '/home/u/.config/autostart/orvale.desktop'"},
  };
  for (const auto& row : rows) {
    boxes.shown.clear();
    autostart_error = row.error;
    const bool before = form->R1->isChecked();
    form->R1->trigger();
    EXPECT_EQ(form->R1->isChecked(), !before) << "the mark keeps its new state";
    EXPECT_EQ(Texts(TMessageKind::Error), std::vector<QString>{QString::fromLatin1(row.shown)});
  }
}

TEST_F(MainWindowTest, MinimisingHidesIntoTheTrayAndAClickBringsTheWindowBack) {
  Create();
  form->ApplyDisplayMode();
  ASSERT_TRUE(form->isVisible());
  EXPECT_TRUE(SkipsTaskbar(form.get()));
  form->showMinimized();
  QTest::qWait(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->ApplicationMinimized());
  emit form->Taskbar1->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isMinimized());
  EXPECT_FALSE(form->ApplicationMinimized());
}

TEST_F(MainWindowTest, ATrayThatWentAwayGivesTheMinimisedWindowItsTaskbarEntryBack) {
  Create();
  form->ApplyDisplayMode();
  ASSERT_TRUE(SkipsTaskbar(form.get()));
  tray = false;
  form->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(SkipsTaskbar(form.get()));
}

TEST_F(MainWindowTest, WithoutATrayMinimisingKeepsTheWindowReachable) {
  tray = false;
  WriteFile(paths.SettingsFile, "[Try]\nY=1\n");
  Create();
  form->ApplyDisplayMode();
  EXPECT_FALSE(SkipsTaskbar(form.get())) << "no tray: the taskbar entry is the way back";
  form->MinimizeApplication();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->isVisible()) << "a minimised window with its taskbar entry, not hidden";
  EXPECT_FALSE(form->ApplicationMinimized());
  EXPECT_FALSE(SkipsTaskbar(form.get()));
  form->RestoreApplication();
  EXPECT_FALSE(form->isMinimized());
}
