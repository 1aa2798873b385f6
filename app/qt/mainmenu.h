// The popup menu PopupMenu1 as one table, top to bottom: the main window
// builds the menu from it, links its check items to their settings through
// it, and the tests read it. An item is one row here plus, if it does
// something, its command in TForm1.
#pragma once

#include <QIcon>
#include <QKeyCombination>
#include <QList>
#include <span>

#include "app/settings.h"

class QAction;
class QMenu;
class QStyle;
class TForm1;

enum class TMenuItemKind {
  Command,    // runs its command
  Check,      // toggles its mark, then runs its command if it has one
  Separator,  // a line
  Submenu,    // opens the rows that name it as their submenu
  Choice,     // one of the items that share a Choice setting: marked alone
};

// How an item starts; the settings change it later.
enum class TMenuItemStart { Enabled, Disabled, Checked };

inline constexpr QKeyCombination kNoShortcut = QKeyCombination::fromCombined(0);

struct TMenuRow {
  const char* Name;  // the object name
  const char* Caption;
  QKeyCombination Shortcut = kNoShortcut;
  int Picture = -1;  // index into ImageList1, -1 for none
  TMenuItemKind Kind = TMenuItemKind::Command;
  void (TForm1::*Command)() = nullptr;  // none: the mark alone is the point
  QAction* TForm1::*Action = nullptr;   // where the form keeps the item
  QMenu* TForm1::*Menu = nullptr;       // where the form keeps a submenu
  // A check item's mark is this value of the settings file: read at start,
  // written at close.
  bool TSettings::*Setting = nullptr;
  TMenuItemStart Start = TMenuItemStart::Enabled;
  const char* Submenu = nullptr;  // the submenu the item sits in; none: the menu itself
  // A choice item stands for this value of the setting: marked when the
  // setting holds it, and choosing it stores it.
  int TSettings::*Choice = nullptr;
  int ChoiceValue = 0;
};

// The rows in menu order, each submenu's items right after it.
std::span<const TMenuRow> MainMenuRows();

// Fills `popup` with the rows' items, owned by the form, whose members they
// are put in; their shortcuts go to the form, their commands run guarded.
// Submenus get `style`. The items have no pictures yet:
void BuildMainMenu(TForm1& form, QMenu& popup, QStyle* style);
// they get them here, when the menu is about to be needed (drawing them
// is no part of the first window).
void ShowMainMenuPictures(const TForm1& form, const QList<QIcon>& pictures);
