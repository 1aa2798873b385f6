// The main window: the host panel, the alarm panel, the popup menu with
// every command, the tray icon, and the settings store. It wires the core's
// workflows (server list, settings table, get-and-set) and its helpers (the
// menu table in mainmenu, the display mode and tray in windowmode, the alarm
// binding) to its widgets and computes nothing itself. The other windows,
// the heartbeat and the close are the program's (TProgram).
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/alarm.h"
#include "app/configpaths.h"
#include "app/settings.h"
#include "platform/profile.h"
#ifdef _WIN32
#include "platform/qt/elevation.h"
#endif
#include "timekeeping/builddate.h"
#include "timekeeping/getset.h"
#include "timekeeping/serverlist.h"

class QAction;
class QMenu;
class QShortcut;
class QSystemTrayIcon;
class QUrl;
class TAlarmBinding;
class TAlarmSoundPlayer;
class TBackgroundGet;
class TForm4;
class TForm5;
class TIniFile;
class TMenuItemStyle;
class TProgram;
class TWindowMode;

namespace Ui {
class TForm1;
}

class TCheckClock;
class TCheckTimer;

class TForm1 final : public QWidget, private TGetSetView {
  Q_OBJECT
public:
  // What the program and its main window use of the world; tests replace
  // each of them, and TProgram fills in what is left empty.
  struct TServices {
    TTimeSource* TimeSource = nullptr;  // the time protocol and SNTP clients
    TSystemClock* Clock = nullptr;      // the PC clock
    // No server time before it is believed (the program's build date).
    TDateTime BuildDate = ProgramBuildDate();
    TConfigPaths Paths;    // the settings file and the server list file
    std::string HelpFile;  // the help file beside the program
    // "&Run on Windows startup": writes the autostart entry; throws.
    std::function<void(bool on)> RunAtStartup;
    // Opens a file with its associated program.
    std::function<void(const QUrl& url)> OpenUrl;
    // Whether a tray host runs right now.
    std::function<bool()> TrayAvailable;
    // Asks the application to end (after the current event).
    std::function<void()> Quit;
    // What a ringing alarm sounds through; the built-in wave and the
    // system beep when left empty.
    TAlarmSounds* Sounds = nullptr;
    // Tells the desktop that the alarm rings, with the time it rings for,
    // or with an empty time that it stopped; a desktop notification when
    // left empty.
    std::function<void(const QString& ringing_time)> AlarmNotice;
    // Tells the desktop of a new or full moon ("Full moon now, 01:29"); a
    // desktop notification when left empty.
    std::function<void(const QString& text)> PhaseNotice;
    // The background check's clocks and timer, and whether the system keeps
    // the clock (the real ones when left empty).
    TCheckClock* CheckClock = nullptr;
    TCheckTimer* CheckTimer = nullptr;
    std::function<bool()> SystemKeepsClock;
#ifdef _WIN32
    // Runs this program again as administrator with `arguments`, through
    // the system's elevation prompt, while the windows go on; this program
    // file when left empty.
    std::function<TElevatedRun(const QStringList& arguments)> RunAsAdministrator;
#endif
  };

  // `services` complete (the program fills in what a test leaves empty);
  // `program` makes the other windows and closes.
  TForm1(TServices services, TProgram& program);
  ~TForm1() override;

  // The creation handler: loads the server list, opens the settings store,
  // applies the settings, restores the selected server if asked and runs
  // get-and-set if "Get a&nd Set time" is checked; its message boxes appear
  // before any window.
  void FormCreate();

  // The open settings store (null before FormCreate and after the close's
  // save), and the values read from it and written back to it.
  TIniFile* SettingsStore() const { return Settings.get(); }
  TSettings& Values() { return setting_values_; }
  void CloseSettingsStore();
  // The main window's own values back from its widgets and menu marks.
  void TakeSettings();
  // Saves the server list unless it is unchanged or may not be saved over;
  // throws.
  void SaveServerList();

  // The heartbeat's share of the main window: the alarm's check (and the
  // desktop told when it starts or stops ringing), its sounds, the server
  // list's tooltip.
  void CheckAlarm(TDateTime now);
  void SoundAlarm();
  void ServerListTooltipDuty();
  // The window that the display mode shows instead of the main window.
  void SetClockWindow(TForm5* form5);

  // The display mode and the tray (TWindowMode): "Display &clock" checked,
  // the main window hides, then the clock window shows; otherwise the
  // reverse. While the program is minimised nothing shows until it is
  // restored.
  void ApplyDisplayMode();

  // Minimising: into the tray when a tray host runs, else an ordinary
  // minimised window that keeps its taskbar entry.
  void MinimizeApplication();
  // Brings the program back from the tray or from being minimised, and its
  // window to the front.
  void RestoreApplication();
  bool ApplicationMinimized() const;

  // The New server dialog: made at the first add or edit unless one is
  // given here.
  void SetServerDialog(TForm4* dialog);
  TForm4* ServerDialog();

  // Commands. Get Time and Get and Set time ask the server on a thread of
  // their own: the program goes on meanwhile, the host panel says that it
  // waits, Get and Set wait too, and Escape, another server or the close
  // lets the answer go. The outcome is shown as the workflow's Get shows it.
  void Button1Click();  // "Get Time", "&Get time"
  void Button2Click();  // "Set Time", "&Set time"
  void GetSetTime1Click();
  // A server is being asked; Escape's cancel.
  bool GetWaiting() const;
  void CancelGet();
  void Edit1Change(int index);  // the user picked another server
  void Addservertothelis1Click();
  void Deleteserverfromlist1Click();
  void Editselectedhost1Click();
  void PopupMenu1Popup();
  void R1Click();
  void Help1Click();
  void CLOSE1Click();
  void Taskbar1Click();
  void Timer1Click();   // "Se&t alarm clock"
  void Button3Click();  // the alarm panel's confirmation
  void D1Click();       // "Display &clock"
  void MOONinformation1Click();
  void LunarCalendar1Click();   // "Lu&nar calendar", here and in Moon information
  void TellPhases1Click();      // "Tell me at new and &full moon", as in Moon information
  void Compareservers1Click();  // "Com&pare servers": the Compare window, made on first use
  void Clockhistory1Click();    // "Clock histo&ry": the history window, made on first use
  void CheckClockChange();      // "Chec&k the clock" or "Keep the clock &set" changed
  void About1Click();           // "A&bout": the About window, modal

  // The dialog's "Add" with a checked server name.
  void AddServerFromDialog(const QString& name, const QString& host);

  const TServerList& ServerList() const { return server_list_; }
  const TAlarm& Alarm() const { return alarm_; }
  TAlarm& Alarm() { return alarm_; }
  const TGetSet& Workflow() const { return *getset_; }
  TGetSet& Workflow() { return *getset_; }
  // Sets the clock by an offset found elsewhere (the workflow's
  // SetByOffset), its boxes over `over` (the window that asked), or over
  // this window when that is gone.
  bool SetByOffsetOver(QWidget* over, std::int64_t offset_ms, const std::string& what);
  std::int32_t TimeOffset() const { return getset_->TimeOffset(); }

  QMenu* PopupMenu1 = nullptr;
  QSystemTrayIcon* Taskbar1 = nullptr;
  QList<QIcon> ImageList1;
  bool ServerEditMode = false;

  // The popup menu's items, as its table (mainmenu) builds them.
  QAction* GetTime1 = nullptr;
  QAction* SetTime1 = nullptr;
  QAction* GetSetTime1 = nullptr;
  QAction* Compareservers1 = nullptr;
  QAction* Clockhistory1 = nullptr;
  QAction* Addservertothelis1 = nullptr;
  QAction* Deleteserverfromlist1 = nullptr;
  QAction* Editselectedhost1 = nullptr;
  QAction* MOONinformation1 = nullptr;
  QAction* LunarCalendar1 = nullptr;
  QAction* TellPhases1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* Timer1 = nullptr;
  QAction* Timer3 = nullptr;
  QAction* D1 = nullptr;
  QAction* a1 = nullptr;
  QMenu* Sound1 = nullptr;
  QAction* s1 = nullptr;
  QAction* s2 = nullptr;
  QMenu* Onstartup1 = nullptr;
  QAction* Gettimeonstartup1 = nullptr;
  QAction* R1 = nullptr;
  QAction* Minimizetotry1 = nullptr;
  QMenu* Checkclock1 = nullptr;
  QAction* Checkoff1 = nullptr;
  QAction* Checkhour1 = nullptr;
  QAction* Checksixhours1 = nullptr;
  QAction* Checkday1 = nullptr;
  QAction* Keepclockset1 = nullptr;
  QAction* Keepauthenticated1 = nullptr;
  QAction* CLOSE1 = nullptr;
  QAction* Help1 = nullptr;
  QAction* About1 = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  // TGetSetView
  void ShowInformation(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  // Where the workflow's boxes open: this window, or the one a Set by
  // offset came from.
  QWidget* BoxParent();
  QPointer<QWidget> box_parent_;
  void Beep() override;
  void OffsetDisplayChanged() override;
  void ShowHeldOffset(const std::string& text) override;
  void ShowClockRefusal(const std::string& text, const std::string& refusal) override;
#ifdef _WIN32
  // The refusal for an account without the right to set the clock, with
  // the button that sets it as administrator instead.
  void OfferSetAsAdministrator(const std::string& text);
  // A Set Time as administrator is under way: no second one meanwhile.
  bool elevated_set_running_ = false;
#endif

  void CreateMenu();
  // The menu items' pictures, drawn once.
  void ShowMenuPictures();
  // What a screen reader says of each control, where the caption does not
  // say it; and the offset label's sentence, which follows the offset.
  void SetAccessibleTexts();
  void ShowAccessibleOffset();
  // The values read at start into the window, its menu and the alarm.
  void ShowSettings();
  // The list's selection in Edit1, without running the change handler.
  // Edit1 shows the list itself; every change of it goes through
  // Edit1->ChangeEntries.
  void ShowSelectedServer();
  // Host panel or alarm panel in front.
  void ShowAlarmPanel(bool show);
  // The alarm began or stopped ringing since last told: the notification
  // and the tooltip.
  void FollowRinging();
  // The popup menu at the focused control (the Menu key, Shift+F10).
  void PopupMenuFromKeyboard();
  // The window a command came from, for the window it opens: the main
  // window, else the clock window, where it shows.
  const QWidget* CommandWindow() const;
  // "Get a&nd Set time" at start-up, under the busy cursor.
  void StartupGetAndSet();
  void StartGet(bool then_set);
  // The host panel while `server` is asked; empty: the wait is over.
  void ShowWaiting(const QString& server);

  std::unique_ptr<Ui::TForm1> ui_;
  TServices services_;
  TProgram& program_;
  TMenuItemStyle* menu_style_ = nullptr;
  TForm4* dialog_ = nullptr;
  TServerList server_list_;
  // The list as loaded: why the file may not be saved over (unreadable,
  // too big), and what was read, so that an unchanged list is not rewritten.
  TServerListLoad server_list_load_;
  // The open settings store, from FormCreate to the end of FormCloseQuery,
  // and the values read from it and written back to it.
  std::unique_ptr<TIniFile> Settings;
  TSettings setting_values_;
  std::unique_ptr<TGetSet> getset_;
  // Declared after the workflow it measures with, so it goes first.
  std::unique_ptr<TBackgroundGet> background_get_;
  QShortcut* cancel_get_ = nullptr;
  // Every step of the clock, whoever made it, clears the offset shown.
  TSystemClock::TStepSubscription clock_steps_;
  std::unique_ptr<TWindowMode> window_mode_;
  // Declared in this order so that the binding (which lets go of the alarm)
  // goes first, then the alarm and its sounds; the clock window, the
  // program's, goes before the main window.
  std::unique_ptr<TAlarmSoundPlayer> own_sounds_;
  TAlarmSounds* sounds_ = nullptr;
  TAlarm alarm_;
  std::unique_ptr<TAlarmBinding> alarm_binding_;
  // The alarm's ringing as the desktop was last told of it.
  bool told_ringing_ = false;
  std::unique_ptr<TForm4> own_dialog_;
  int updating_list_ = 0;
};
