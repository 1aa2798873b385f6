// The popup menu: items, shortcuts, enabled states and commands; the tray
// icon and minimising.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTest>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/qt/mainmenu.h"
#include "app/qt/menustyle.h"
#include "app/qt/pictures.h"
#include "app/qt/translations.h"
#include "mainwindow_fixture.h"
#include "platform/qt/windowhints.h"
#include "timekeeping/serverlist.h"

namespace {

// The names come in the order the menu shows them, separators included. A submenu counts through
// its menu action, so that action has to carry the same object name as its QMenu for the order
// check in TheMenuIsBuiltFromItsTable to pass.
std::vector<std::string> Names(const QMenu* menu) {
  std::vector<std::string> names;
  for (const QAction* action : menu->actions()) names.push_back(action->objectName().toStdString());
  return names;
}

// Portable text spells keys the same way on every platform and in every language, so the
// hand-written "Alt+Ins" or "PgUp" can be compared as plain strings. A row without a shortcut has
// to come out as an empty string.
std::string ShortcutText(QKeyCombination shortcut) {
  return QKeySequence(shortcut).toString(QKeySequence::PortableText).toStdString();
}

// Two nulls are equal and a null differs from any text, the empty one included. The null checks
// come first because building a std::string from a null pointer is undefined. A null submenu means
// the item sits in the top menu.
bool Same(const char* a, const char* b) { return (!a && !b) || (a && b && std::string(a) == b); }

// The letters a caption marks with "&" ("&&" is a plain ampersand), lower case.
QString Letters(const QString& caption) {
  QString letters;
  // Each "&" is consumed together with the character after it, which is why the index moves once
  // more at the end of the body. In "A&&B&c" the pair at 1 and 2 adds nothing, B is passed over
  // and the "&" at 4 yields "c". Without the extra step the second "&" of the pair would mark B. A
  // lone "&" at the very end has no partner and is ignored.
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] != QLatin1Char('&')) letters += caption[i + 1].toLower();
    ++i;
  }
  return letters;
}

}  // namespace

// The menu as the program has always shown it, written out here by hand so
// that a change to the table in app/qt/mainmenu.cpp shows; top to bottom: object, caption, shortcut,
// picture, kind ("check", "-" for a separator, "sub" for a submenu, "" for a
// command), the submenu it sits in, its start, the setting it is.
TEST(MainMenuTable, IsTheDocumentedMenu) {
  constexpr auto on = TMenuItemStart::Enabled;
  const struct {
    const char* name;
    const char* caption;
    const char* shortcut;
    int picture;
    const char* kind;
    const char* submenu;
    TMenuItemStart start;
    // Written as section, space and key. A choice item adds "=" and the value it stands for, so
    // the four choices share "Check Every" and differ in the number. Null means the row must be
    // linked to no key, as with the check item TellPhases1.
    const char* setting;  // the key of the settings file a check item's mark is
  } documented[] = {
      {"GetTime1", "&Get time", "Alt+G", kPictureGetTime, "", nullptr, on, nullptr},
      {"SetTime1", "&Set time", "Alt+S", kPictureSetTime, "", nullptr, TMenuItemStart::Disabled, nullptr},
      {"GetSetTime1", "G&et and Set time", "PgUp", -1, "", nullptr, on, nullptr},
      {"Compareservers1", "Com&pare servers", "Alt+P", -1, "", nullptr, on, nullptr},
      {"Clockhistory1", "Clock histo&ry", "Alt+H", -1, "", nullptr, on, nullptr},
      {"N3", "-", "", -1, "-", nullptr, on, nullptr},
      {"Addservertothelis1", "&Add server to the list", "Alt+Ins", -1, "", nullptr, on, nullptr},
      {"Deleteserverfromlist1", "&Delete server from list", "Alt+Del", -1, "", nullptr, on, nullptr},
      {"Editselectedhost1", "Edit selected server", "Alt+E", -1, "", nullptr, on, nullptr},
      {"N7", "-", "", -1, "-", nullptr, on, nullptr},
      {"MOONinformation1", "&MOON information", "Alt+I", kPictureMoon, "", nullptr, on, nullptr},
      {"LunarCalendar1", "Lu&nar calendar", "Alt+L", -1, "", nullptr, on, nullptr},
      {"TellPhases1", "Tell me at new and &full moon", "", -1, "check", nullptr, on, nullptr},
      {"N5", "-", "", -1, "-", nullptr, on, nullptr},
      {"Save1", "Sa&ve host name", "Alt+V", -1, "check", nullptr, on, "Host S"},
      {"N6", "-", "", -1, "-", nullptr, on, nullptr},
      {"Timer1", "Se&t alarm clock", "Alt+A", kPictureAlarm, "", nullptr, on, nullptr},
      {"Timer3", "Alarm clock &on", "PgDown", -1, "check", nullptr, on, "Timer On"},
      {"N1", "-", "", -1, "-", nullptr, on, nullptr},
      {"D1", "Display &clock", "Alt+C", -1, "check", nullptr, on, "Clock Checked"},
      {"a1", "A&llways on top", "Alt+T", -1, "check", nullptr, on, "StayOnTop Checked"},
      {"Sound1", "Alar&m sound", "", kPictureSound, "sub", nullptr, on, nullptr},
      {"s1", "&PC speaker", "Alt+Z", -1, "check", "Sound1", on, "Sound PC"},
      {"s2", "&Windows", "Alt+X", -1, "check", "Sound1", TMenuItemStart::Checked, "Sound W"},
      {"Onstartup1", "On start&up", "", -1, "sub", nullptr, on, nullptr},
      {"Gettimeonstartup1", "Get a&nd Set time", "Alt+D", -1, "check", "Onstartup1", on, "Host G"},
      {"R1", "&Run on Windows startup", "Alt+R", -1, "check", "Onstartup1", on, "Run Checked"},
      {"Minimizetotry1", "Minimize to system &tray", "Alt+M", -1, "check", "Onstartup1", on, "Try Y"},
      {"Checkclock1", "Chec&k the clock", "", -1, "sub", nullptr, on, nullptr},
      {"Checkoff1", "&Off", "", -1, "choice", "Checkclock1", on, "Check Every=0"},
      {"Checkhour1", "Every &hour", "", -1, "choice", "Checkclock1", on, "Check Every=1"},
      {"Checksixhours1", "Every &6 hours", "", -1, "choice", "Checkclock1", on, "Check Every=2"},
      {"Checkday1", "Every &day", "", -1, "choice", "Checkclock1", on, "Check Every=3"},
      {"N8", "-", "", -1, "-", "Checkclock1", on, nullptr},
      {"Keepclockset1", "Keep the clock &set", "", -1, "check", "Checkclock1", on, "Check Keep"},
      {"Keepauthenticated1", "Only from &authenticated servers", "", -1, "check", "Checkclock1", on,
       "Check Authenticated"},
      {"N2", "-", "", -1, "-", nullptr, on, nullptr},
      {"CLOSE1", "Cl&ose", "Alt+F4", -1, "", nullptr, on, nullptr},
      {"N4", "-", "", -1, "-", nullptr, on, nullptr},
      {"Help1", "&Help", "F1", -1, "", nullptr, on, nullptr},
      {"About1", "A&bout", "Alt+F1", kPictureAbout, "", nullptr, on, nullptr},
  };
  const auto kind_of = [](TMenuItemKind kind) {
    switch (kind) {
      case TMenuItemKind::Command:
        return "";
      case TMenuItemKind::Check:
        return "check";
      case TMenuItemKind::Separator:
        return "-";
      case TMenuItemKind::Submenu:
        return "sub";
      case TMenuItemKind::Choice:
        return "choice";
    }
    // Reached by a kind the switch does not list. The "?" matches no documented kind, so such a
    // row fails the comparison below.
    return "?";
  };
  const std::span<const TMenuRow> rows = MainMenuRows();
  // This has to stop the test when the sizes differ: the loop runs over the program's rows and
  // indexes the hand-written array with the same number, which a longer table would overrun.
  ASSERT_EQ(rows.size(), std::size(documented));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TMenuRow& row = rows[i];
    const auto& doc = documented[i];
    SCOPED_TRACE(doc.name);
    EXPECT_STREQ(row.Name, doc.name);
    EXPECT_STREQ(row.Caption, doc.caption);
    EXPECT_EQ(ShortcutText(row.Shortcut), doc.shortcut);
    EXPECT_EQ(row.Picture, doc.picture);
    EXPECT_STREQ(kind_of(row.Kind), doc.kind);
    EXPECT_TRUE(Same(row.Submenu, doc.submenu));
    EXPECT_EQ(row.Start, doc.start);
    std::string setting_name;
    // Rebuilds the documented setting text by looking for the key whose member is the one the row
    // points to. For Checksixhours1 the row's Choice finds the key and its ChoiceValue 2 completes
    // "Check Every=2". A row whose member is in no key leaves the name empty, and so fails if a
    // setting is documented for it.
    for (const TSettingKey<TSettings>& key : kSettingsKeys)
      if (row.Setting && key.Member == TSettingKey<TSettings>::TMember(row.Setting))
        setting_name = std::string(key.Section) + " " + key.Key;
      else if (row.Choice && key.Member == TSettingKey<TSettings>::TMember(row.Choice))
        setting_name = std::string(key.Section) + " " + key.Key + "=" + std::to_string(row.ChoiceValue);
    EXPECT_EQ(setting_name, doc.setting ? doc.setting : "");
  }
}

// A letter chooses its item when the menu is open, so within one menu (the
// menu itself, each submenu) no two items share one, in English and in
// every translation; an item with a letter in English has exactly one in
// each language. The inherited captions share two letters among
// themselves ("&MOON information" and "Alar&m sound", "Alarm clock &on"
// and "Cl&ose"), which they keep; the items added since have their own.
TEST(MainMenuTable, EveryItemHasALetterOfItsOwnInEveryLanguage) {
  // The order inside a pair matters: names are collected in table order and looked up as {first,
  // second}, so the item higher in the menu comes first here.
  const std::set<std::pair<std::string, std::string>> inherited = {{"MOONinformation1", "Sound1"},
                                                                   {"Timer3", "CLOSE1"}};
  QStringList languages = {QString()};
  // Taking off the 7 characters of "orvale_" and the 3 of ".qm" leaves the language, so
  // orvale_de.qm gives "de". The empty string already in the list stands for English, which needs
  // no translation file.
  for (const QString& file : QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("orvale_*.qm")}))
    languages << file.mid(7).chopped(3);
  // Without this check, a build lacking the translation resources would test English alone and
  // still pass.
  ASSERT_GE(languages.size(), 3) << "English, German and French";
  for (const QString& language : languages) {
    SCOPED_TRACE(language.isEmpty() ? "en" : language.toStdString());
    // Runs at the end of every round and also when an ASSERT leaves the test early. A translation
    // left installed would change the captions seen by later tests, which compare them with the
    // English table.
    const auto remove = qScopeGuard([] { RemoveTranslations(); });
    if (!language.isEmpty()) {
      ASSERT_EQ(InstallTranslations({language}), language);
    }
    // The items of each menu level, by their letter.
    std::map<std::pair<std::string, QChar>, std::vector<std::string>> holders;
    for (const TMenuRow& row : MainMenuRows()) {
      if (row.Kind == TMenuItemKind::Separator) continue;
      SCOPED_TRACE(row.Name);
      // Qt returns the source text when it finds no translation, so an untranslated caption takes
      // part with its English letter and can clash with a translated one.
      const QString caption = QCoreApplication::translate("MainMenu", row.Caption);
      const QString letters = Letters(caption);
      EXPECT_LE(letters.size(), 1) << caption.toStdString();
      // An item without a letter in English, such as "Edit selected server", may stay without one
      // in a translation. One that has a letter in English must not lose it.
      if (!Letters(QString::fromLatin1(row.Caption)).isEmpty()) {
        EXPECT_EQ(letters.size(), 1) << caption.toStdString() << " has no letter";
      }
      if (letters.isEmpty()) continue;
      // The key joins the menu and the letter, so equal letters in different menus do not meet:
      // "Com&pare servers" is filed under {"", 'p'} and "&PC speaker" under {"Sound1", 'p'}.
      // Captions with no letter were skipped above, which makes letters[0] valid.
      holders[{row.Submenu ? row.Submenu : "", letters[0]}].push_back(row.Name);
    }
    for (const auto& [level, names] : holders) {
      if (names.size() < 2) continue;
      // The exception covers exactly two holders, in English. A third item on the same letter, or
      // the same pair clashing in a translation, is reported.
      const bool kept = language.isEmpty() && names.size() == 2 && inherited.count({names[0], names[1]});
      if (!kept)
        ADD_FAILURE() << "'" << QString(level.second).toStdString() << "' in menu '"
                      << (level.first.empty() ? "PopupMenu1" : level.first) << "' is the letter of "
                      << testing::PrintToString(names);
    }
  }
}

// A menu opened before the loop first ran (from a box the start-up shows)
// has its pictures all the same.
TEST_F(MainWindowTest, TheMenuHasItsPicturesWhenItFirstOpens) {
  Create(false);
  // No events are processed between Create and this signal, so pictures that arrive with the first
  // run of the loop cannot be there yet. The signal's own handling has to supply them.
  emit form->PopupMenu1->aboutToShow();
  for (const TMenuRow& row : MainMenuRows())
    if (row.Picture >= 0) {
      const auto* action = form->findChild<QAction*>(QString::fromLatin1(row.Name));
      ASSERT_NE(action, nullptr) << row.Name;
      EXPECT_FALSE(action->icon().isNull()) << row.Name;
      // Copies of a QIcon share their cache key, so equal keys show that the item has the very
      // picture at its row's index and not just some picture.
      EXPECT_EQ(action->icon().cacheKey(), form->ImageList1.value(row.Picture).cacheKey()) << row.Name;
    }
}

// Every row became its item, in its menu, in the table's order.
TEST_F(MainWindowTest, TheMenuIsBuiltFromItsTable) {
  // FormCreate is left out, so the enabled states and marks compared below are the ones the menu
  // was built with, before any settings file or server list could alter them.
  Create(false);
  // The pictures come when the loop first runs.
  QCoreApplication::processEvents();
  std::map<std::string, std::vector<std::string>> expected_order;
  for (const TMenuRow& row : MainMenuRows()) {
    SCOPED_TRACE(row.Name);
    const std::string menu_name = row.Submenu ? row.Submenu : "PopupMenu1";
    expected_order[menu_name].push_back(row.Name);
    const QString name = QString::fromLatin1(row.Name);
    if (row.Kind == TMenuItemKind::Submenu) {
      const QMenu* submenu = form->findChild<QMenu*>(name);
      ASSERT_NE(submenu, nullptr);
      EXPECT_EQ(submenu->title(), QString::fromLatin1(row.Caption));
      EXPECT_EQ(!submenu->menuAction()->icon().isNull(), row.Picture >= 0);
      // The row holds a pointer to a member of the main window. Following it must lead to the same
      // object as the search by name, or code using the member would work on another menu than the
      // one shown.
      EXPECT_EQ(form->*row.Menu, submenu);
      continue;
    }
    const QAction* action = nullptr;
    // The search is confined to the menu the row names, so an item built into the wrong menu
    // counts as not found.
    for (const QAction* candidate : form->findChild<QMenu*>(QString::fromStdString(menu_name))->actions())
      if (candidate->objectName() == name) action = candidate;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->isSeparator(), row.Kind == TMenuItemKind::Separator);
    if (row.Kind == TMenuItemKind::Separator) continue;
    EXPECT_EQ(form->*row.Action, action);
    EXPECT_EQ(action->text(), QString::fromLatin1(row.Caption));
    EXPECT_EQ(action->shortcut(), QKeySequence(row.Shortcut));
    // The window context and the membership in form->actions() checked below work together: they
    // let a shortcut fire while the main window is active and the popup menu is closed.
    EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(action->isCheckable(), row.Kind == TMenuItemKind::Check || row.Kind == TMenuItemKind::Choice);
    EXPECT_EQ(!action->icon().isNull(), row.Picture >= 0);
    if (row.Picture >= 0) {
      EXPECT_EQ(action->icon().cacheKey(), form->ImageList1.value(row.Picture).cacheKey());
    }
    EXPECT_EQ(action->isEnabled(), row.Start != TMenuItemStart::Disabled);
    // A choice is marked as its setting's design value says.
    if (row.Kind == TMenuItemKind::Choice)
      EXPECT_EQ(action->isChecked(), TSettings{}.*row.Choice == row.ChoiceValue);
    else
      EXPECT_EQ(action->isChecked(), row.Start == TMenuItemStart::Checked);
    // The main window takes the shortcuts, submenus included.
    EXPECT_TRUE(form->actions().contains(action));
  }
  // The lookups above show that the documented items exist. Comparing whole name lists also
  // catches extra items and a changed order within each menu.
  for (const auto& [menu_name, names] : expected_order)
    EXPECT_EQ(Names(form->findChild<QMenu*>(QString::fromStdString(menu_name))), names) << menu_name;
  EXPECT_EQ(form->ImageList1.size(), 6);
  for (const QIcon& picture : form->ImageList1) EXPECT_FALSE(picture.isNull());
}

// Each check item's mark is its key of the settings file: read at start,
// written at close, and no other key moves it.
TEST_F(MainWindowTest, EachCheckItemIsItsKeyOfTheSettingsFile) {
  for (const TMenuRow& linked : MainMenuRows()) {
    if (!linked.Setting) continue;
    SCOPED_TRACE(linked.Name);
    const TSettingKey<TSettings>* key = nullptr;
    for (const TSettingKey<TSettings>& candidate : kSettingsKeys)
      if (candidate.Member == TSettingKey<TSettings>::TMember(linked.Setting)) key = &candidate;
    ASSERT_NE(key, nullptr);
    const TSettings design;
    const bool design_mark = design.*linked.Setting;
    // The file holds this one key, set to the opposite of its design value, so a mark that differs
    // from its default can be traced to the key. A design value of true is written as "0".
    // WriteFile truncates, so nothing saved in the previous round remains.
    WriteFile(paths.SettingsFile,
              std::string("[") + key->Section + "]\n" + key->Key + "=" + (design_mark ? "0" : "1") + "\n");
    Create(true);
    for (const TMenuRow& row : MainMenuRows()) {
      if (!row.Setting) continue;
      // Never set, "Only from authenticated servers" follows the list (the
      // shipped one has nts:// servers).
      const bool absent =
          row.Setting == &TSettings::KeepOnlyAuthenticated ? HasNtsServer(DefaultServerList()) : design.*row.Setting;
      // The linked item must show the opposite of its design value, and that case is decided
      // first, so it also holds when the linked item is KeepOnlyAuthenticated. The address
      // comparison identifies the row because both loops walk the same table.
      EXPECT_EQ((form->*row.Action)->isChecked(), &row == &linked ? !(design.*row.Setting) : absent) << row.Name;
    }
    (form->*linked.Action)->setChecked(design_mark);
    // The mark was just put back to its design value, the opposite of what the file says, so the
    // check below can pass only if the close really rewrote the key.
    program->FormCloseQuery(false);
    // The default passed to ReadBool is the wrong answer on purpose: a key missing from the saved
    // file then fails instead of looking correct.
    EXPECT_EQ(TIniFile(paths.SettingsFile).ReadBool(key->Section, key->Key, !design_mark), design_mark);
    // Create builds the new program before its assignment drops the old one. Ending this one here
    // keeps two programs from being alive at once over the same files and fakes.
    program.reset();
    boxes.shown.clear();
  }
}

TEST_F(MainWindowTest, MenuItemsAre32PixelsHighAndAtLeast180Wide) {
  Create();
  // The menu is not shown in this test, so the style has to be applied and the layout computed by
  // hand before the item rectangles mean anything.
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
  // The items start enabled in the table, so the first -1 must already disable them. Index 3
  // enables them and the last -1 shows that they are disabled again, not left over from the
  // opening before.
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
  // Window shortcuts are delivered to the active window, so the key clicks below would do nothing
  // before the activation has arrived.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  UserSelects(0);
  // The server is always two seconds ahead of the (fake) PC clock.
  source.answer = [this](const std::string&) { return clock.Now() + 2.0 / 86400; };

  QTest::keyClick(form, Qt::Key_G, Qt::AltModifier);
  WaitForGet();
  EXPECT_EQ(source.hosts.size(), 1u);
  EXPECT_TRUE(SetEnabled());
  QTest::keyClick(form, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  // The list has the focus: Page Up still runs get and set.
  Edit1()->setFocus();
  // The key goes to the list itself, which would use Page Up to move its selection. The menu's
  // shortcut has to win over that.
  QTest::keyClick(Edit1(), Qt::Key_PageUp);
  WaitForGet();
  EXPECT_EQ(source.hosts.size(), 2u);
  // This second set depends on the scripted answer following clock.Now(). The first set moved the
  // fake clock 2 seconds on, so an answer fixed at PcTime() plus 2 seconds would now give offset
  // 0, and an offset of 0 leaves the clock alone.
  EXPECT_EQ(clock.SetCalls().size(), 2u);
  EXPECT_EQ(Edit1()->currentIndex(), 0) << "Page Up must not move the selection";

  QTest::keyClick(form, Qt::Key_V, Qt::AltModifier);
  EXPECT_TRUE(form->Save1->isChecked());
  QTest::keyClick(form, Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(paths.Directory + "Orvale.html")));
  // Has to be the last key, since it closes the program.
  QTest::keyClick(form, Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(program->Closed());
}

TEST_F(MainWindowTest, RunOnStartupWritesTheEntryAndShowsItsErrorInTheErrorBox) {
  Create();
  form->R1->trigger();
  form->R1->trigger();
  // The item starts unmarked, so two triggers ask for on and then off, and leave it unmarked for
  // the rows below.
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
  // The fixture records the request and then throws the row's text. The first message is shown
  // with a full stop added, the second as it stands. The mark goes on in the first round and off
  // in the second, so a failure is tried in both directions.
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
  EXPECT_TRUE(SkipsTaskbar(form));
  form->showMinimized();
  // The window is hidden from the event loop and not within showMinimized(), so pending events
  // must run before its visibility is checked.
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
  ASSERT_TRUE(SkipsTaskbar(form));
  // The service reads this flag at the moment it is asked. The window was set up with a tray, so
  // it has to ask again when minimised to notice the change.
  tray = false;
  form->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(SkipsTaskbar(form));
}

TEST_F(MainWindowTest, WithoutATrayMinimisingKeepsTheWindowReachable) {
  tray = false;
  // This is the key of "Minimize to system tray", switched on while there is no tray to go to. The
  // missing tray has to outweigh the setting, both when the window is first displayed and when it
  // is minimised.
  WriteFile(paths.SettingsFile, "[Try]\nY=1\n");
  Create();
  form->ApplyDisplayMode();
  EXPECT_FALSE(SkipsTaskbar(form)) << "no tray: the taskbar entry is the way back";
  form->MinimizeApplication();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->isVisible()) << "a minimised window with its taskbar entry, not hidden";
  EXPECT_FALSE(form->ApplicationMinimized());
  EXPECT_FALSE(SkipsTaskbar(form));
  form->RestoreApplication();
  EXPECT_FALSE(form->isMinimized());
}
