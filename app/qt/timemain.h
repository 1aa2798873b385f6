// The main window: the host panel, the popup menu with every command, the
// tray icon, and the start-up and close of the program's settings. It wires
// the core's workflows (server list, settings table, get-and-set) and its
// helpers (the menu table in mainmenu, the display mode and tray in
// windowmode, the alarm binding) to its widgets and computes nothing itself.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/alarm.h"
#include "app/configpaths.h"
#include "app/settings.h"
#include "moonui/phase_reminder.h"
#include "platform/profile.h"
#include "timekeeping/builddate.h"
#include "timekeeping/getset.h"
#include "timekeeping/serverlist.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QUrl;
class TAlarmBinding;
class TAlarmSoundPlayer;
class TForm2;
class TDesktopNotification;
class TForm4;
class TForm5;
class TMainForm;
class TMoonTicker;
class QTimer;
class Tfrm_more;
class TLunarCalendarForm;
class TMenuItemStyle;
class TWindowMode;

namespace Ui {
class TForm1;
}

class TBackgroundCheck;
class TCheckClock;
class TCheckTimer;
class TTimekeeping;

class TForm1 final : public QWidget, private TGetSetView {
  Q_OBJECT
public:
  // What the window uses of the world; tests replace each of them.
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
  };

  explicit TForm1(TServices services, QWidget* parent = nullptr);
  ~TForm1() override;

  // The creation handler: loads the server list, opens the settings store,
  // applies the settings, restores the selected server if asked and runs
  // get-and-set if "Get a&nd Set time" is checked; its message boxes appear
  // before any window.
  void FormCreate();

  // The start-up after FormCreate. The tray icon shows (the About
  // window's creation once showed it).
  void ShowTrayIcon();
  // The moon's tick: the tray icon, its tooltip and the program's window
  // icon on today's moon from now on, with View Southern as read. The Moon
  // information window, once made, shows its ticks.
  void StartMoonTick();
  // The clock: Form5 Top and Left read, the display mode applied (making
  // the clock window if it shows), the program minimised into the tray if
  // asked; the mode once more when the loop has started; the heartbeat
  // from now on.
  void StartClock();

  // One beat of the program's heartbeat at the local time `now`, once a
  // second from StartClock on, whichever windows exist: the More Data
  // window's topmost state, the server list's tooltip, the alarm's check,
  // the clock window, the alarm's sounds, then the moon's tick.
  void Heartbeat(TDateTime now);

  // Each window is made when first needed and then kept; these make it
  // now (and are what showing it does first). The clock window takes its
  // place from Form5 Top and Left; the Moon information window shows the
  // moon's tick; the More Data window reads and writes its place through
  // the settings store while that is open.
  void CreateClockWindow();
  void CreateMoonInformationWindow();
  void CreateAboutWindow();
  void CreateMoreDataWindow();
  // Null until made.
  TForm5* Form5() const { return form5_.get(); }
  TMainForm* MainForm() const { return main_form_.get(); }
  TForm2* Form2() const { return form2_.get(); }
  Tfrm_more* frm_more() const { return frm_more_.get(); }
  const TMoonTicker* MoonTick() const { return moon_.get(); }

  // Creates the lunar calendar window on its first use, hidden, at the
  // place it was last left (Calendar Left and Top); its place of the moon is
  // the More Data window's.
  void CreateCalendarWindow();
  TLunarCalendarForm* Calendar() const { return calendar_.get(); }

  // The display mode and the tray (TWindowMode): "Display &clock" checked,
  // the main window hides, then the clock window shows; otherwise the
  // reverse. While the program is minimised nothing shows until it is
  // restored.
  void ApplyDisplayMode();

  // Saves the server list, then every setting, then releases the store;
  // each failure is reported (boxes when `interactive`, stderr always) and
  // none stops the other save. Asks the application to end. Runs once.
  void FormCloseQuery(bool interactive);
  bool Closed() const { return closed_; }
  // A save of the close failed: the program's exit status tells.
  bool SaveFailed() const { return save_failed_; }
  // Closes like the close button, without message boxes: for signals and the
  // end of the session.
  void CloseWithoutQuestions();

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

  // Commands.
  void Button1Click();  // "Get Time", "&Get time"
  void Button2Click();  // "Set Time", "&Set time"
  void GetSetTime1Click();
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
  void LunarCalendar1Click();   // "Lunar &calendar", here and in Moon information
  void Compareservers1Click();  // "Co&mpare servers": the Compare window, made on first use
  void Clockhistory1Click();    // "Clock &history": the history window, made on first use
  void CheckClockChange();      // "Check the &clock" or "Keep the clock &set" changed
  void About1Click();           // "A&bout": the About window, modal

  // The dialog's "Add" with a checked server name.
  void AddServerFromDialog(const QString& name, const QString& host);

  const TServerList& ServerList() const { return server_list_; }
  const TAlarm& Alarm() const { return alarm_; }
  const TGetSet& Workflow() const { return *getset_; }
  // Made when checks are first switched on; null before.
  TBackgroundCheck* BackgroundCheck() const;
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
  void Beep() override;
  void OffsetDisplayChanged() override;
  void ShowHeldOffset(const std::string& text) override;
  void ShowClockRefusal(const std::string& text, const std::string& refusal) override;
#ifdef _WIN32
  // The refusal for an account without the right to set the clock, with
  // the button that sets it as administrator instead.
  void OfferSetAsAdministrator(const std::string& text);
#endif

  void CreateMenu();
  // The menu items' pictures, drawn once.
  void ShowMenuPictures();
  // What a screen reader says of each control, where the caption does not
  // say it; and the offset label's sentence, which follows the offset.
  void SetAccessibleTexts();
  void ShowAccessibleOffset();
  // The values read at start into the window, its menu and the alarm; and
  // back from them at close.
  void ShowSettings();
  void TakeSettings();
  // The server list, then every setting; the failures' messages.
  QStringList SaveAtClose();
  // On stderr always, in boxes when `interactive`.
  void ReportCloseFailures(const QStringList& failures, bool interactive);
  // The list's selection in Edit1, without running the change handler.
  // Edit1 shows the list itself; every change of it goes through
  // Edit1->ChangeEntries.
  void ShowSelectedServer();
  // Host panel or alarm panel in front.
  void ShowAlarmPanel(bool show);
  // The tray icon's tooltip from what there is to tell: a ringing alarm,
  // the moon's phase.
  void ShowTrayTooltip();
  // The clock window's duties in every tick.
  void ServerListTooltipDuty();
  // The alarm began or stopped ringing since last told: the notification
  // and the tooltip.
  void FollowRinging();
  void ScheduleHeartbeat();
  // The popup menu at the focused control (the Menu key, Shift+F10).
  void PopupMenuFromKeyboard();
  // Each fetch under the busy cursor.
  class TBusySource;
  // The moon window's tick: a new or full moon to tell of.
  void PhaseReminderDuty();
  TDateTime UniversalNow() const;
  // "A&llways on top" keeps the More Data window topmost while it is
  // checked, and only that window.
  void MoreDataStayOnTopDuty();
  // The Moon information window's "&More Data" shows the More Data window.
  void ConnectMoreData();

  std::unique_ptr<Ui::TForm1> ui_;
  TServices services_;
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
  std::unique_ptr<TBusySource> busy_source_;
  std::unique_ptr<TGetSet> getset_;
  // The Compare and Clock history windows and the background check.
  std::unique_ptr<TTimekeeping> timekeeping_;
  std::unique_ptr<TDesktopNotification> notice_;
  std::unique_ptr<TDesktopNotification> phase_notice_;
  TPhaseReminder phase_reminder_;
  std::unique_ptr<TWindowMode> window_mode_;
  // Declared in this order so that the clock window goes first, then the
  // binding (which lets go of the alarm), then the alarm and its sounds.
  std::unique_ptr<TAlarmSoundPlayer> own_sounds_;
  TAlarmSounds* sounds_ = nullptr;
  TAlarm alarm_;
  std::unique_ptr<TAlarmBinding> alarm_binding_;
  std::unique_ptr<TForm5> form5_;
  // The alarm's ringing as the desktop was last told of it.
  bool told_ringing_ = false;
  QTimer* heartbeat_ = nullptr;
  // Its hooks reach the tray icon, which outlives it; the window shows it.
  std::unique_ptr<TMoonTicker> moon_;
  std::unique_ptr<TMainForm> main_form_;
  std::string moon_tooltip_;  // the moon's line of the tray tooltip
  std::unique_ptr<TForm4> own_dialog_;
  std::unique_ptr<TForm2> form2_;
  std::unique_ptr<Tfrm_more> frm_more_;
  std::unique_ptr<TLunarCalendarForm> calendar_;
  int updating_list_ = 0;
  // Form5 Top and Left have been read (at StartClock or the window's creation).
  bool clock_read_ = false;
  bool closed_ = false;
  bool save_failed_ = false;
  bool quiet_close_ = false;
};
