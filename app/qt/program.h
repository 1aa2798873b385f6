// The tray program: start-up, message loop, shutdown; and TProgram, which
// owns the main window and makes every other window when first shown, runs
// the one-second heartbeat and saves at the close.
#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "app/qt/timemain.h"
#include "app/traymodule.h"
#include "moonui/phase_reminder.h"
#include "moonui/place.h"

class QTimer;
class TBackgroundCheck;
class TDesktopNotification;
class TForm2;
class TForm5;
class TLunarCalendarForm;
class TMainForm;
class TMoonTicker;
class TTimekeeping;
class Tfrm_more;

int RunTrayProgram(int argc, char** argv, const TProgramOptions& options);

class TProgram final {
public:
  // What is left empty in `services` is the real thing.
  explicit TProgram(TForm1::TServices services);
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  TForm1& Form1() const { return *form1_; }

  // The start-up after the main window's creation handler, in this order:
  // the clock takes its place from the settings, applies the display mode
  // (the window shows) and may minimise the program into the tray; the tray
  // icon shows, and the moon's tick puts today's moon into it. No other
  // window is made yet: each is made when first shown.
  void StartTheRest();
  // Its steps. The tray icon shows (the About window's creation once showed
  // it).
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
  // window's topmost state, the server list's tooltip, the background
  // check, the phase reminder, the alarm's check, the clock window, the
  // alarm's sounds, the lunar calendar's today, then the moon's tick.
  void Heartbeat(TDateTime now);

  // Each window is made when first needed and then kept; these make it
  // now (and are what showing it does first). The clock window takes its
  // place from Form5 Top and Left; the Moon information window shows the
  // moon's tick; the More Data window reads and writes its place through
  // the settings store while that is open; the lunar calendar window is
  // made hidden, at the place it was last left (Calendar Left and Top).
  // The two moon windows share one place (MoonPlace).
  void CreateClockWindow();
  void CreateMoonInformationWindow();
  void CreateAboutWindow();
  void CreateMoreDataWindow();
  void CreateCalendarWindow();
  // Null until made.
  TForm5* Form5() const { return form5_.get(); }
  TMainForm* MainForm() const { return main_form_.get(); }
  TForm2* Form2() const { return form2_.get(); }
  Tfrm_more* frm_more() const { return frm_more_.get(); }
  TLunarCalendarForm* Calendar() const { return calendar_.get(); }
  const TMoonTicker* MoonTick() const { return moon_.get(); }
  // The place of More Data and the lunar calendar, held once: the
  // settings' Location keys as first read, then what either window makes
  // of it.
  TSharedPlace& MoonPlace();
  // The Compare and Clock history windows and the background check.
  TTimekeeping& Timekeeping() const { return *timekeeping_; }
  // Made when checks are first switched on; null before.
  TBackgroundCheck* BackgroundCheck() const;

  // The main window's commands that show another window: the Moon
  // information window in front (not modal), the lunar calendar, the
  // About window (modal).
  void ShowMoonInformation(const QWidget* beside = nullptr);
  // The calendar opens the first time beside `beside`, the window its
  // command came from.
  void ShowCalendar(const QWidget* beside = nullptr);
  void ShowAbout();

  // "Tell me at new and full moon", from the tray menu or the Moon
  // information window: the reminder, both marks and View Phases.
  void SetTellPhases(bool on);

  // The tray icon's tooltip from what there is to tell: a ringing alarm,
  // the moon's phase, the background check.
  void ShowTrayTooltip();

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
  // The main window is closing (its close event).
  void MainWindowClosing();

private:
  void ScheduleHeartbeat();
  // The other windows' values back into the settings at close: where the
  // clock and calendar windows are, View Southern; as read while a window
  // does not exist.
  void TakeSettings();
  // The server list, then every setting; the failures' messages.
  QStringList SaveAtClose();
  // On stderr always, in boxes when `interactive`.
  void ReportCloseFailures(const QStringList& failures, bool interactive);
  // The moon window's tick: a new or full moon to tell of.
  void PhaseReminderDuty();
  TDateTime UniversalNow() const;
  // "A&llways on top" keeps the More Data window topmost while it is
  // checked, and only that window.
  void MoreDataStayOnTopDuty();
  // The Moon information window's "&More Data" shows the More Data window.
  void ConnectMoreData();

  TForm1::TServices services_;
  std::unique_ptr<TDesktopNotification> notice_;
  std::unique_ptr<TDesktopNotification> phase_notice_;
  // First made, last gone: the other windows use its alarm, menu and tray
  // icon, and are its children or reach them.
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TTimekeeping> timekeeping_;
  TPhaseReminder phase_reminder_;
  std::unique_ptr<TForm5> form5_;
  QTimer* heartbeat_ = nullptr;
  // Its hooks reach the tray icon, which outlives it; the window shows it.
  std::unique_ptr<TMoonTicker> moon_;
  std::unique_ptr<TMainForm> main_form_;
  std::string moon_tooltip_;  // the moon's line of the tray tooltip
  std::unique_ptr<TForm2> form2_;
  // Before the windows that listen to it.
  TSharedPlace moon_place_;
  bool moon_place_read_ = false;
  std::unique_ptr<Tfrm_more> frm_more_;
  std::unique_ptr<TLunarCalendarForm> calendar_;
  // Form5 Top and Left have been read (at StartClock or the window's creation).
  bool clock_read_ = false;
  bool closed_ = false;
  bool save_failed_ = false;
  bool quiet_close_ = false;
};
