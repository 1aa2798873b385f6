/*
 * Turns one constant table into the popup menu and the form's actions. BuildMainMenu walks the
 * rows once from top to bottom, making a separator, a submenu or an action of each and storing the
 * results in the form's members. ShowMainMenuPictures walks the same rows later and finds the
 * actions again by object name, so the names tie the two passes together. Row order is both the
 * menu's order and a requirement: a submenu's row must stand before the rows placed in it.
 */
#include "app/qt/mainmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/qt/pictures.h"
#include "app/qt/timemain.h"
#include "platform/qt/messages.h"

namespace {

using F = TForm1;
using S = TSettings;
using K = TMenuItemKind;

// The row holds pointers to members, not to objects, so the table can be constant and exist before
// any form does; BuildMainMenu applies them to its form with form.*.
constexpr TMenuRow Item(const char* name, const char* caption, QKeyCombination shortcut, QAction* F::*action,
                        void (F::*command)(), int picture = -1) {
  return {name, caption, shortcut, picture, K::Command, command, action};
}

// The nullptr before the setting fills the Menu slot, which only submenu rows use. A row may also
// pass a null setting, as TellPhases1 does; its mark is then tied to no settings value through
// this table.
constexpr TMenuRow Check(const char* name, const char* caption, QKeyCombination shortcut, QAction* F::*action,
                         bool S::*setting, void (F::*command)() = nullptr) {
  return {name, caption, shortcut, -1, K::Check, command, action, nullptr, setting};
}

// The choice fields are set by name because Menu, Setting, Start and Submenu lie between them and
// Action and keep their defaults.
constexpr TMenuRow Choice(const char* name, const char* caption, QAction* F::*action, int S::*setting, int value,
                          void (F::*command)()) {
  TMenuRow row{name, caption, kNoShortcut, -1, K::Choice, command, action};
  row.Choice = setting;
  row.ChoiceValue = value;
  return row;
}

constexpr TMenuRow Separator(const char* name) { return {name, "-", kNoShortcut, -1, K::Separator}; }

constexpr TMenuRow Submenu(const char* name, const char* caption, QMenu* F::*menu, int picture = -1) {
  return {name, caption, kNoShortcut, picture, K::Submenu, nullptr, nullptr, menu};
}

// Takes the row by value and returns the changed copy, so the wrappers nest: the s2 row goes
// through Check, then Start, then In, each adding its own part.
constexpr TMenuRow Start(TMenuRow row, TMenuItemStart start) {
  row.Start = start;
  return row;
}

// The name given here must equal the Name of a Submenu row further up the table.
constexpr TMenuRow In(const char* submenu, TMenuRow row) {
  row.Submenu = submenu;
  return row;
}

// The alarm binding arms and disarms the alarm through Timer3, s1 and s2,
// and keeps their marks; the other check items are toggled and nothing
// more, their marks being used at the next start.
const TMenuRow kRows[] = {
    Item("GetTime1", QT_TRANSLATE_NOOP("MainMenu", "&Get time"), Qt::ALT | Qt::Key_G, &F::GetTime1, &F::Button1Click,
         kPictureGetTime),
    Start(Item("SetTime1", QT_TRANSLATE_NOOP("MainMenu", "&Set time"), Qt::ALT | Qt::Key_S, &F::SetTime1,
               &F::Button2Click, kPictureSetTime),
          TMenuItemStart::Disabled),
    Item("GetSetTime1", QT_TRANSLATE_NOOP("MainMenu", "G&et and Set time"), Qt::Key_PageUp, &F::GetSetTime1,
         &F::GetSetTime1Click),
    Item("Compareservers1", QT_TRANSLATE_NOOP("MainMenu", "Com&pare servers"), Qt::ALT | Qt::Key_P, &F::Compareservers1,
         &F::Compareservers1Click),
    Item("Clockhistory1", QT_TRANSLATE_NOOP("MainMenu", "Clock histo&ry"), Qt::ALT | Qt::Key_H, &F::Clockhistory1,
         &F::Clockhistory1Click),
    Separator("N3"),
    Item("Addservertothelis1", QT_TRANSLATE_NOOP("MainMenu", "&Add server to the list"), Qt::ALT | Qt::Key_Insert,
         &F::Addservertothelis1, &F::Addservertothelis1Click),
    Item("Deleteserverfromlist1", QT_TRANSLATE_NOOP("MainMenu", "&Delete server from list"), Qt::ALT | Qt::Key_Delete,
         &F::Deleteserverfromlist1, &F::Deleteserverfromlist1Click),
    Item("Editselectedhost1", QT_TRANSLATE_NOOP("MainMenu", "Edit selected server"), Qt::ALT | Qt::Key_E,
         &F::Editselectedhost1, &F::Editselectedhost1Click),
    Separator("N7"),
    Item("MOONinformation1", QT_TRANSLATE_NOOP("MainMenu", "&MOON information"), Qt::ALT | Qt::Key_I,
         &F::MOONinformation1, &F::MOONinformation1Click, kPictureMoon),
    Item("LunarCalendar1", QT_TRANSLATE_NOOP("MainMenu", "Lu&nar calendar"), Qt::ALT | Qt::Key_L, &F::LunarCalendar1,
         &F::LunarCalendar1Click),
    // The Moon information window's switch too; the program keeps the one
    // mark (View Phases) for both.
    Check("TellPhases1", QT_TRANSLATE_NOOP("MainMenu", "Tell me at new and &full moon"), kNoShortcut, &F::TellPhases1,
          nullptr, &F::TellPhases1Click),
    Separator("N5"),
    Check("Save1", QT_TRANSLATE_NOOP("MainMenu", "Sa&ve host name"), Qt::ALT | Qt::Key_V, &F::Save1, &S::SaveHostName),
    Separator("N6"),
    Item("Timer1", QT_TRANSLATE_NOOP("MainMenu", "Se&t alarm clock"), Qt::ALT | Qt::Key_A, &F::Timer1, &F::Timer1Click,
         kPictureAlarm),
    Check("Timer3", QT_TRANSLATE_NOOP("MainMenu", "Alarm clock &on"), Qt::Key_PageDown, &F::Timer3, &S::AlarmOn),
    Separator("N1"),
    Check("D1", QT_TRANSLATE_NOOP("MainMenu", "Display &clock"), Qt::ALT | Qt::Key_C, &F::D1, &S::ClockMode,
          &F::D1Click),
    Check("a1", QT_TRANSLATE_NOOP("MainMenu", "A&llways on top"), Qt::ALT | Qt::Key_T, &F::a1, &S::StayOnTop),
    Submenu("Sound1", QT_TRANSLATE_NOOP("MainMenu", "Alar&m sound"), &F::Sound1, kPictureSound),
    In("Sound1",
       Check("s1", QT_TRANSLATE_NOOP("MainMenu", "&PC speaker"), Qt::ALT | Qt::Key_Z, &F::s1, &S::SoundPcSpeaker)),
    In("Sound1",
       Start(Check("s2", QT_TRANSLATE_NOOP("MainMenu", "&Windows"), Qt::ALT | Qt::Key_X, &F::s2, &S::SoundWave),
             TMenuItemStart::Checked)),
    Submenu("Onstartup1", QT_TRANSLATE_NOOP("MainMenu", "On start&up"), &F::Onstartup1),
    In("Onstartup1", Check("Gettimeonstartup1", QT_TRANSLATE_NOOP("MainMenu", "Get a&nd Set time"), Qt::ALT | Qt::Key_D,
                           &F::Gettimeonstartup1, &S::GetAndSetAtStartup)),
    In("Onstartup1", Check("R1", QT_TRANSLATE_NOOP("MainMenu", "&Run on Windows startup"), Qt::ALT | Qt::Key_R, &F::R1,
                           &S::RunAtStartup, &F::R1Click)),
    In("Onstartup1", Check("Minimizetotry1", QT_TRANSLATE_NOOP("MainMenu", "Minimize to system &tray"),
                           Qt::ALT | Qt::Key_M, &F::Minimizetotry1, &S::MinimizeToTray)),
    Submenu("Checkclock1", QT_TRANSLATE_NOOP("MainMenu", "Chec&k the clock"), &F::Checkclock1),
    In("Checkclock1", Choice("Checkoff1", QT_TRANSLATE_NOOP("MainMenu", "&Off"), &F::Checkoff1, &S::CheckEvery, 0,
                             &F::CheckClockChange)),
    In("Checkclock1", Choice("Checkhour1", QT_TRANSLATE_NOOP("MainMenu", "Every &hour"), &F::Checkhour1, &S::CheckEvery,
                             1, &F::CheckClockChange)),
    In("Checkclock1", Choice("Checksixhours1", QT_TRANSLATE_NOOP("MainMenu", "Every &6 hours"), &F::Checksixhours1,
                             &S::CheckEvery, 2, &F::CheckClockChange)),
    In("Checkclock1", Choice("Checkday1", QT_TRANSLATE_NOOP("MainMenu", "Every &day"), &F::Checkday1, &S::CheckEvery, 3,
                             &F::CheckClockChange)),
    In("Checkclock1", Separator("N8")),
    In("Checkclock1", Check("Keepclockset1", QT_TRANSLATE_NOOP("MainMenu", "Keep the clock &set"), kNoShortcut,
                            &F::Keepclockset1, &S::KeepClockSet, &F::CheckClockChange)),
    In("Checkclock1", Check("Keepauthenticated1", QT_TRANSLATE_NOOP("MainMenu", "Only from &authenticated servers"),
                            kNoShortcut, &F::Keepauthenticated1, &S::KeepOnlyAuthenticated, &F::CheckClockChange)),
    Separator("N2"),
    Item("CLOSE1", QT_TRANSLATE_NOOP("MainMenu", "Cl&ose"), Qt::ALT | Qt::Key_F4, &F::CLOSE1, &F::CLOSE1Click),
    Separator("N4"),
    Item("Help1", QT_TRANSLATE_NOOP("MainMenu", "&Help"), Qt::Key_F1, &F::Help1, &F::Help1Click),
    Item("About1", QT_TRANSLATE_NOOP("MainMenu", "A&bout"), Qt::ALT | Qt::Key_F1, &F::About1, &F::About1Click,
         kPictureAbout),
};

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const TMenuRow> MainMenuRows() { return kRows; }

void BuildMainMenu(TForm1& form, QMenu& popup, QStyle* style) {
  std::map<std::string, QMenu*> submenus;
  // The choice items of one setting are exclusive.
  std::vector<std::pair<int TSettings::*, QActionGroup*>> choices;
  for (const TMenuRow& row : MainMenuRows()) {
    // A row that names a submenu not yet built makes at() throw std::out_of_range, so a misplaced
    // or misspelt name shows at once instead of landing the item in the wrong menu.
    QMenu* menu = row.Submenu ? submenus.at(row.Submenu) : &popup;
    const QString name = QString::fromLatin1(row.Name);
    // The table's macro only marks the captions for translation; the lookup happens here, under
    // the same "MainMenu" context. A translator must therefore be installed before the menu is
    // built, and a caption without a translation comes back unchanged.
    const QString caption = QCoreApplication::translate("MainMenu", row.Caption);
    if (row.Kind == TMenuItemKind::Separator) {
      menu->addSeparator()->setObjectName(name);
      continue;
    }
    if (row.Kind == TMenuItemKind::Submenu) {
      QMenu* submenu = menu->addMenu(caption);
      submenu->setObjectName(name);
      // The submenu's own action needs the name as well, because the pictures are looked up among
      // QAction objects.
      submenu->menuAction()->setObjectName(name);
      // Qt does not pass a widget's style on to its children, so each submenu is given it
      // separately. setStyle takes no ownership: the style must outlive the menus.
      submenu->setStyle(style);
      submenus[row.Name] = submenu;
      if (row.Menu) form.*row.Menu = submenu;
      continue;
    }
    auto* action = new QAction(caption, &form);
    action->setObjectName(name);
    if (row.Shortcut.toCombined() != 0) action->setShortcut(row.Shortcut);
    // The shortcuts work while the main window is the active window (the
    // clock window takes them over as well).
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    action->setCheckable(row.Kind == TMenuItemKind::Check || row.Kind == TMenuItemKind::Choice);
    // The mark is set before the command is connected, and setChecked never emits triggered, so
    // building the menu runs no command.
    action->setChecked(row.Start == TMenuItemStart::Checked);
    if (row.Kind == TMenuItemKind::Choice) {
      // Pointers to members can be compared for equality but have no order, hence a searched
      // vector and not a map. The first CheckEvery row finds no group and creates one; the three
      // after it join that group.
      auto group =
          std::find_if(choices.begin(), choices.end(), [&row](const auto& c) { return c.first == row.Choice; });
      if (group == choices.end()) group = choices.insert(choices.end(), {row.Choice, new QActionGroup(&form)});
      group->second->addAction(action);
      // Until the settings are read, the design value's item.
      action->setChecked(TSettings{}.*row.Choice == row.ChoiceValue);
    }
    action->setEnabled(row.Start != TMenuItemStart::Disabled);
    // Connected to triggered, not toggled: marks set from code leave the command alone, while a
    // click or shortcut runs it with the mark already changed. The form is the connection's
    // context, so the connection goes when the form does and the captured reference is not used
    // afterwards.
    if (row.Command)
      QObject::connect(action, &QAction::triggered, &form,
                       Guarded([&form, command = row.Command] { (form.*command)(); }, &form));
    menu->addAction(action);
    // Being in the popup is not enough for the shortcuts: the form must hold the action too, so
    // that its keys work while the menu is closed.
    form.addAction(action);
    if (row.Action) form.*row.Action = action;
  }
}

void ShowMainMenuPictures(const TForm1& form, const QList<QIcon>& pictures) {
  // Items and submenus alike, by their names (a submenu's item is its menu's).
  for (const TMenuRow& row : MainMenuRows())
    if (row.Picture >= 0)
      if (auto* action = form.findChild<QAction*>(QString::fromLatin1(row.Name)))
        action->setIcon(pictures.value(row.Picture));
}
