#include "app/qt/program.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QScopeGuard>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "app/configpaths.h"
#include "app/helpfile.h"
#include "app/qt/Unit2.h"
#include "app/qt/Unit5.h"
#include "app/qt/application.h"
#include "app/qt/pictures.h"
#include "app/qt/timemain.h"
#include "app/qt/translations.h"
#include "app/settings.h"
#include "app/traytooltip.h"
#include "moonui/qt/More.h"
#include "moonui/qt/lunarcalendar.h"
#include "moonui/qt/main.h"
#include "moonui/qt/moonticker.h"
#include "platform/autostart.h"
#include "platform/qt/localedates.h"
#include "platform/qt/messages.h"
#include "platform/qt/notification.h"
#include "platform/qt/placement.h"
#include "platform/qt/signalwatcher.h"
#include "platform/qt/singleinstance.h"
#ifndef _WIN32
#include "platform/qt/systemclock_dbus.h"
#endif
#include "platform/sockets.h"
#include "platform/timezone.h"
#include "timekeeping/clockchoice.h"
#include "timekeeping/history.h"
#include "timekeeping/ntscookies.h"
#include "timekeeping/qt/timekeeping.h"
#include "timekeeping/timesource.h"

namespace {

// The clock a set goes to: the system's, unless ORVALE_CLOCK chose the
// read-only one.
std::unique_ptr<TSystemClock> MakeSystemClock() {
#ifdef _WIN32
  return ChosenClock(std::make_unique<TWindowsClock>());
#else
  return ChosenClock(std::make_unique<TDBusSystemClock>());
#endif
}

constexpr const char* kNoDesktopSession =
    "orvale: the tray program needs a desktop session (X11, or Wayland with XWayland); "
    "orvale --help lists the commands that need none";

// The toolkit ends the process when no platform can be had (an X display
// that cannot be opened). While the application object is made, that end is
// our one line and status 1; the toolkit's messages of the attempt are kept
// back and shown only when the start goes on.
QStringList held_messages;

void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
    std::cerr << kNoDesktopSession << std::endl;
    std::_Exit(kExitFailure);
  }
  held_messages << qFormatLogMessage(type, context, message);
  if (type == QtFatalMsg) {
    for (const QString& held : held_messages) std::cerr << held.toLocal8Bit().constData() << '\n';
    std::abort();
  }
}

}  // namespace

int RunTrayProgram(int argc, char** argv, const TProgramOptions& options) {
  if (std::string refusal; !ClockChoiceKnown(&refusal)) {
    std::cerr << refusal << '\n';
    return kExitUsage;
  }
  if (!ChoosePlatform(argc, argv)) {
    std::cerr << kNoDesktopSession << '\n';
    return kExitFailure;
  }
  const QtMessageHandler previous = qInstallMessageHandler(NoDisplayHandler);
  TApplication app(argc, argv);
  qInstallMessageHandler(previous);
  for (const QString& held : std::exchange(held_messages, {})) std::cerr << held.toLocal8Bit().constData() << '\n';
  const QString language = InstallTranslations();
  AdoptLocaleLongDate();

  // The place made first (where it may be): its lock then holds from the
  // first start on, and names where that start listens.
  const TConfigPaths paths = ConfigPaths(options.ConfigDir);
  // One running instance per user and settings place: a later start for
  // the same place brings the first one forward and ends without a window
  // and without touching a file.
  TSingleInstance instance({}, QString::fromStdString(CanonicalPath(paths.Directory)));
  switch (instance.Claim()) {
    case TSingleInstance::TRole::Primary:
      // Alone on its place by the place's lock, but unreachable.
      if (!instance.Error().isEmpty())
        std::cerr << "orvale: a later start cannot bring this one forward: " << instance.Error().toStdString() << '\n';
      break;
    case TSingleInstance::TRole::Secondary:
      return kExitOk;
    case TSingleInstance::TRole::Busy:
      std::cerr << "orvale: another Orvale is running but does not answer\n";
      return kExitFailure;
    case TSingleInstance::TRole::Failed:
      std::cerr << "orvale: cannot tell whether Orvale already runs: " << instance.Error().toStdString() << '\n';
      break;
  }
  // A signal to end closes the main window with saving, as the close button
  // does; caught from here on, so also during the start-up get-and-set.
  TSignalWatcher signal_watcher;
  // A fetch blocks this thread, so the loop cannot take the signal while it
  // waits: the socket waits end as soon as one arrives.
  sockets::SetCancelDescriptor(signal_watcher.PendingDescriptor());
  struct TUntieSignals {
    ~TUntieSignals() { sockets::SetCancelDescriptor(-1); }
  } untie_signals;

  app.setWindowIcon(ProgramIcon());

  // Run all the same; the close says it again, for each file.
  if (!paths.Refused.empty()) std::cerr << "orvale: " << RefusedPlaceMessage(paths) << '\n';
  TTimeClientSource time_source;
  // The nts:// servers' cookies of the last run, and this run's at the end.
  const TKeptNtsCookies nts_cookies(paths.Directory, paths.Refused.empty(), RunNts().Jar());
  const std::unique_ptr<TSystemClock> clock = MakeSystemClock();

  // 1. The main window: its creation handler loads the server list, reads
  //    the settings and may get and set the time, before any window shows.
  TForm1::TServices services;
  services.TimeSource = &time_source;
  services.Clock = clock.get();
  services.Paths = paths;
  services.HelpFile = FindHelpFile(ProgramDirectory(), language.toStdString());
  // Started with the session, the program uses the same settings place.
  services.RunAtStartup = [config_dir = options.ConfigDir.empty() ? std::string() : paths.Directory](bool on) {
    SetRunAtStartup(on, AutostartCommand(AutostartProgramPath(), config_dir), AutostartEntryPath());
  };
  // The close may come while start-up still runs (a signal while the
  // start-up get-and-set waits or shows its box), when quit() would be lost
  // on a loop that has not started: whatever is on screen closes, and the
  // loops that run end.
  services.Quit = [] {
    EndDialogs();
    QCoreApplication::exit(kExitOk);
  };
  TProgram program(services);
  TForm1& form1 = program.Form1();
  QObject::connect(&signal_watcher, &TSignalWatcher::received, &form1,
                   Guarded([&program](int) { program.CloseWithoutQuestions(); }));
  form1.FormCreate();
  if (program.Closed()) return program.SaveFailed() ? kExitFailure : kExitOk;

  // 2. to 6.: the tray, the moon and the clock.
  program.StartTheRest();

  QObject::connect(&instance, &TSingleInstance::activationRequested, &form1,
                   Guarded([&form1] { form1.RestoreApplication(); }));
#ifndef _WIN32
  // The end of the desktop session saves like a close.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form1,
                   Guarded([&program](QSessionManager&) { program.CloseWithoutQuestions(); }));
#endif
  // Windows asks first whether the session may end, and the toolkit's
  // commitDataRequest comes with that question: closing then would end the
  // program for a log-off that another program still refuses. The signal
  // watcher tells of the end itself instead (SIGTERM).
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &form1,
                   Guarded([&program] { program.FormCloseQuery(false); }));

  const int status = app.exec();
  // A failed save ends the program all the same, but not as a success.
  return program.SaveFailed() ? kExitFailure : status;
}

TProgram::TProgram(TForm1::TServices services) : services_(std::move(services)) {
  if (!services_.RunAtStartup) services_.RunAtStartup = [](bool on) { SetRunAtStartup(on); };
  if (!services_.OpenUrl) services_.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  if (!services_.TrayAvailable) services_.TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  if (!services_.Quit) services_.Quit = [] { QCoreApplication::quit(); };
#ifdef _WIN32
  if (!services_.RunAsAdministrator)
    services_.RunAsAdministrator = [](const QStringList& arguments) {
      return RunElevated(QCoreApplication::applicationFilePath(), arguments);
    };
#endif
  if (!services_.AlarmNotice) {
    notice_ = std::make_unique<TDesktopNotification>(QString::fromLatin1(kApplicationTitle));
    services_.AlarmNotice = [this](const QString& ringing_time) {
      if (ringing_time.isEmpty())
        notice_->Close();
      else
        notice_->Show(QCoreApplication::translate("Alarm", TAlarm::kRingingMessage), ringing_time);
    };
  }
  if (!services_.PhaseNotice) {
    // Through the alarm's path, as a notice of its own that the alarm's
    // does not replace.
    phase_notice_ = std::make_unique<TDesktopNotification>(QString::fromLatin1(kApplicationTitle), TNoticeKind::Notice);
    services_.PhaseNotice = [this](const QString& text) { phase_notice_->Show(text, QString()); };
  }
  form1_ = std::make_unique<TForm1>(services_, *this);

  TTimekeeping::TServices timekeeping;
  timekeeping.Clock = services_.Clock;
  timekeeping.Source = services_.TimeSource;
  timekeeping.BuildDate = services_.BuildDate;
  timekeeping.HistoryPath = services_.Paths.Directory + kHistoryFileName;
  timekeeping.ServerItems = [this] { return form1_->ServerList().Items; };
  timekeeping.Selected = [this] { return form1_->ServerList().Text(); };
  timekeeping.SetTime = [this](std::int64_t offset_ms, const std::string& what, QWidget* over) {
    return form1_->SetByOffsetOver(over, offset_ms, what);
  };
  timekeeping.SkipTaskbar = [this] { return services_.TrayAvailable(); };
  timekeeping.Choice = [this] {
    const TSettings& v = form1_->Values();
    return TClockCheckChoice{v.CheckEvery, v.KeepClockSet, v.CheckByComparing, v.KeepOnlyAuthenticated};
  };
  timekeeping.SetCompare = [this](bool on) { form1_->Values().CheckByComparing = on; };
  timekeeping.CheckClock = services_.CheckClock;
  timekeeping.CheckTimer = services_.CheckTimer;
  timekeeping.SystemKeepsClock = services_.SystemKeepsClock;
  timekeeping.Notify = [this](const QString& text) {
    ShowTrayMessage(form1_->Taskbar1, QString::fromLatin1(kApplicationTitle), text, QSystemTrayIcon::Warning);
  };
  timekeeping.TooltipChanged = [this] { ShowTrayTooltip(); };
  timekeeping_ = std::make_unique<TTimekeeping>(std::move(timekeeping), form1_.get());

  heartbeat_ = new QTimer(form1_.get());
  heartbeat_->setObjectName(QStringLiteral("Heartbeat"));
  heartbeat_->setSingleShot(true);
  heartbeat_->setTimerType(Qt::PreciseTimer);
  QObject::connect(heartbeat_, &QTimer::timeout, form1_.get(), Guarded([this] {
                     const TDateTime now = services_.Clock->Now();
                     // Armed first, so the heartbeat goes on whatever the beat meets.
                     ScheduleHeartbeat();
                     Heartbeat(now);
                   }));
}

TProgram::~TProgram() {
  main_form_.reset();
  moon_.reset();
  form1_->SetClockWindow(nullptr);
  form5_.reset();
}

void TProgram::StartTheRest() {
  // Started into the tray, the icon is all the program shows: it comes
  // first, as any tray program docks its icon first.
  const bool tray_only = form1_->Minimizetotry1->isChecked() && services_.TrayAvailable();
  if (tray_only) ShowTrayIcon();
  // 6. first: the clock: its place from the settings, the display mode (the
  //    main window or the clock window, made if it shows), perhaps
  //    minimised into the tray; the mode once more when the loop runs; the
  //    one-second heartbeat, which checks the alarm, from now on. The
  //    window is asked for before the rest: the window manager maps it
  //    while the tray and the moon are set up, and the loop draws it.
  StartClock();
  // 2. From here on the program shows in the tray (where the About window
  //    was once made, hidden, to show it).
  if (!tray_only) ShowTrayIcon();
  // 3. The moon's tick: from its first tick on the tray icon, its tooltip
  //    and the program's window icon show today's moon.
  StartMoonTick();
  // 4. and 5.: the More Data window and the New server dialog are made
  //    when first shown.
}

void TProgram::ShowTrayIcon() {
  form1_->Taskbar1->show();
  // Where notices are the tray icon's own messages (Windows), this icon's.
  SetNotificationTrayIcon(form1_->Taskbar1);
}

void TProgram::StartMoonTick() {
  if (moon_) return;
  TMoonInfoHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  hooks.IconChanged = [this](const QIcon& icon) { form1_->Taskbar1->setIcon(icon); };
  hooks.TooltipChanged = [this](const QString& text) {
    moon_tooltip_ = text.toStdString();
    ShowTrayTooltip();
  };
  moon_ = std::make_unique<TMoonTicker>(std::move(hooks));
  TSettings& values = form1_->Values();
  if (TIniFile* store = form1_->SettingsStore()) ReadMoonWindowSettings(*store, values);
  moon_->SetSouthern(values.Southern);
  phase_reminder_.SetOn(values.TellPhases, UniversalNow());
  form1_->TellPhases1->setChecked(values.TellPhases);
  try {
    moon_->Create();
  } catch (...) {
    ShowCurrentException(form1_.get());
  }
}

void TProgram::StartClock() {
  // Form5 Top, then Form5 Left, the design place being the default.
  if (TIniFile* store = form1_->SettingsStore(); store && !clock_read_)
    ReadClockWindowSettings(*store, form1_->Values());
  clock_read_ = true;
  form1_->ApplyDisplayMode();
  if (form1_->Minimizetotry1->isChecked()) form1_->MinimizeApplication();
  // Once more when the loop runs.
  QTimer::singleShot(0, form1_.get(), Guarded([this] { form1_->ApplyDisplayMode(); }, form1_.get()));
  ScheduleHeartbeat();
}

void TProgram::ScheduleHeartbeat() {
  // This long after each whole second, so the clock changes with the second
  // itself and an early wake-up cannot show the old one.
  constexpr int kAfterSecondMs = 5;
  const std::chrono::milliseconds ms{DateTimeToUnixMs(services_.Clock->Now())};
  const auto into_second = static_cast<int>((ms - std::chrono::floor<std::chrono::seconds>(ms)).count());
  heartbeat_->start(1000 - into_second + kAfterSecondMs);
}

void TProgram::Heartbeat(TDateTime now) {
  // The moon's tick comes in any case, whatever the clock's part meets.
  const auto moon = qScopeGuard([this] {
    if (!moon_) return;
    if (main_form_) {
      main_form_->Beat();
      return;
    }
    try {
      moon_->Beat();
    } catch (...) {
      ShowCurrentException(form1_.get());
    }
  });
  MoreDataStayOnTopDuty();
  form1_->ServerListTooltipDuty();
  timekeeping_->Beat();
  PhaseReminderDuty();
  form1_->CheckAlarm(now);
  // The bell shows before the alarm sounds.
  if (form5_) form5_->refresh(now);
  form1_->SoundAlarm();
  if (calendar_) {
    try {
      calendar_->Beat(now);
    } catch (...) {
      ShowCurrentException(calendar_.get());
    }
  }
}

void TProgram::CreateClockWindow() {
  if (form5_) return;
  TClockHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  hooks.ToggleAlarm = [this] { form1_->Timer3->trigger(); };
  // Complete by now: its shortcuts, submenus included, work in the clock
  // window too.
  hooks.PopupMenu = form1_->PopupMenu1;
  hooks.Close = Guarded([this] { form1_->CLOSE1->trigger(); }, form1_.get());
  form5_ = std::make_unique<TForm5>(form1_->Alarm(), std::move(hooks));
  TSettings& values = form1_->Values();
  if (TIniFile* store = form1_->SettingsStore(); store && !clock_read_) ReadClockWindowSettings(*store, values);
  clock_read_ = true;
  const QPoint place = ReachablePlace(QPoint(values.ClockLeft, values.ClockTop),
                                      QPoint(TForm5::kDesignLeft, TForm5::kDesignTop), form5_->size());
  form1_->SetClockWindow(form5_.get());
  form5_->FormCreate(place.y(), place.x());
}

void TProgram::CreateMoonInformationWindow() {
  if (main_form_) return;
  StartMoonTick();
  main_form_ = std::make_unique<TMainForm>(*moon_);
  main_form_->SetCalendarHandler([this] { ShowCalendar(main_form_.get()); });
  main_form_->SetTellPhases(form1_->Values().TellPhases);
  main_form_->SetTellPhasesHandler([this](bool on) { SetTellPhases(on); });
  ConnectMoreData();
}

void TProgram::CreateAboutWindow() {
  if (form2_) return;
  TForm2::TServices about;
  about.OpenUrl = services_.OpenUrl;
  form2_ = std::make_unique<TForm2>(std::move(about), form1_.get());
}

TSharedPlace& TProgram::MoonPlace() {
  if (!moon_place_read_) {
    moon_place_read_ = true;
    if (TIniFile* store = form1_->SettingsStore()) moon_place_.Set(ReadLocationSettings(*store));
  }
  return moon_place_;
}

void TProgram::CreateMoreDataWindow() {
  if (frm_more_) return;
  TMoreDataHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  // The place lives in the settings store while it is open; without it the
  // window shows the place as held.
  hooks.ReadPlace = [this] {
    TIniFile* store = form1_->SettingsStore();
    return store ? ReadLocationSettings(*store) : MoonPlace().Get();
  };
  hooks.WritePlace = [this](const TMoreDataPlace& place) {
    if (TIniFile* store = form1_->SettingsStore()) WriteLocationSettings(*store, place);
  };
  hooks.Place = &MoonPlace();
  hooks.SkipTaskbar = [this] { return services_.TrayAvailable(); };
  frm_more_ = std::make_unique<Tfrm_more>(std::move(hooks));
  MoreDataStayOnTopDuty();
}

void TProgram::CreateCalendarWindow() {
  if (calendar_) return;
  TCalendarHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  hooks.Place = &MoonPlace();
  hooks.SavePlace = [this](const TMoreDataPlace& place) {
    if (TIniFile* store = form1_->SettingsStore()) WriteLocationSettings(*store, place);
  };
  hooks.Southern = [this] { return moon_ ? moon_->Southern() : form1_->Values().Southern; };
  hooks.SkipTaskbar = [this] { return services_.TrayAvailable(); };
  calendar_ = std::make_unique<TLunarCalendarForm>(std::move(hooks));
  calendar_->resize(calendar_->sizeHint());
  TSettings& values = form1_->Values();
  if (TIniFile* store = form1_->SettingsStore()) ReadCalendarWindowSettings(*store, values);
  if (values.CalendarLeft >= 0 && values.CalendarTop >= 0)
    calendar_->move(ReachablePlace(QPoint(values.CalendarLeft, values.CalendarTop), QPoint(0, 0), calendar_->size()));
}

void TProgram::ShowCalendar(const QWidget* beside) {
  CreateCalendarWindow();
  calendar_->ShowWindow(beside);
}

void TProgram::SetTellPhases(bool on) {
  form1_->Values().TellPhases = on;
  phase_reminder_.SetOn(on, UniversalNow());
  form1_->TellPhases1->setChecked(on);
  if (main_form_) main_form_->SetTellPhases(on);
}

TDateTime TProgram::UniversalNow() const {
  // The PC's own time, whatever instant the moon window shows in fast mode.
  return services_.Clock->Now() + GetTimeZoneInformation().Bias / 1440.0;
}

void TProgram::PhaseReminderDuty() {
  if (!phase_reminder_.On()) return;
  const TDateTime universal = UniversalNow();
  if (universal < phase_reminder_.Next().Universal) return;
  if (const auto due = phase_reminder_.Tick(universal, SystemCalendarZone()))
    services_.PhaseNotice(QString::fromStdString(PhaseNoticeText(*due)));
}

void TProgram::ConnectMoreData() {
  // "&More Data" of the Moon information window.
  main_form_->SetMoreDataHandler([this] {
    CreateMoreDataWindow();
    frm_more_->ShowWindow(main_form_.get());
  });
}

void TProgram::MoreDataStayOnTopDuty() {
  if (frm_more_) frm_more_->SetKTop(form1_->a1->isChecked());
}

void TProgram::ShowAbout() {
  CreateAboutWindow();
  form2_->ShowModal();
}

void TProgram::ShowMoonInformation(const QWidget* beside) {
  // Not modal; in front even when it was shown already.
  CreateMoonInformationWindow();
  main_form_->ShowInFront(beside);
}

void TProgram::ShowTrayTooltip() {
  const QString text = QString::fromStdString(TrayTooltip(form1_->Alarm(), moon_tooltip_, timekeeping_->TooltipLine()));
  if (form1_->Taskbar1->toolTip() != text) form1_->Taskbar1->setToolTip(text);
}

TBackgroundCheck* TProgram::BackgroundCheck() const { return timekeeping_->BackgroundCheck(); }

// Close ---------------------------------------------------------------------

void TProgram::FormCloseQuery(bool interactive) {
  if (closed_) return;
  closed_ = true;
  // The end is asked for however the saving and its report go.
  const auto quit = qScopeGuard([this] { services_.Quit(); });
  const QStringList failures = SaveAtClose();
  save_failed_ = !failures.isEmpty();
  ReportCloseFailures(failures, interactive);
}

void TProgram::TakeSettings() {
  TIniFile& store = *form1_->SettingsStore();
  TSettings& values = form1_->Values();
  // Where the clock window is, shown or not; as read while it does not
  // exist.
  if (form5_) {
    values.ClockTop = form5_->Top();
    values.ClockLeft = form5_->Left();
  } else if (!clock_read_) {
    ReadClockWindowSettings(store, values);
  }
  // View Phases is kept in the values as the menu item switches it.
  if (moon_)
    values.Southern = moon_->Southern();
  else
    ReadMoonWindowSettings(store, values);
  if (calendar_) {
    values.CalendarLeft = calendar_->pos().x();
    values.CalendarTop = calendar_->pos().y();
  } else {
    ReadCalendarWindowSettings(store, values);
  }
}

QStringList TProgram::SaveAtClose() {
  QStringList failures;
  // A place of another user's, or one others may change: nothing is tried
  // there, and the box says why once.
  if (!services_.Paths.Refused.empty()) {
    form1_->CloseSettingsStore();
    return {QString::fromStdString(RefusedPlaceMessage(services_.Paths))};
  }
  // One failed save does not lose the other.
  try {
    form1_->SaveServerList();
  } catch (const std::exception& error) {
    failures << QString::fromUtf8(error.what());
  }
  if (TIniFile* store = form1_->SettingsStore()) {
    form1_->TakeSettings();
    TakeSettings();
    try {
      WriteSettings(*store, form1_->Values());
      // The More Data window writes its place when it hides; one still
      // open at the end would lose what was typed into it.
      if (frm_more_ && frm_more_->isVisible()) WriteLocationSettings(*store, frm_more_->Place());
    } catch (const std::exception& error) {
      failures << QString::fromUtf8(error.what());
    }
    form1_->CloseSettingsStore();
  }
  return failures;
}

void TProgram::ReportCloseFailures(const QStringList& failures, bool interactive) {
  for (const QString& failure : failures) std::cerr << "orvale: " << StandardErrorText(failure).toStdString() << '\n';
  if (!interactive) return;
  for (const QString& failure : failures)
    Messages().Show(form1_.get(), TMessageKind::Error, StandardErrorText(failure));
}

void TProgram::CloseWithoutQuestions() {
  quiet_close_ = true;
  form1_->close();
  // A close that the window did not see (it was never shown) still saves.
  FormCloseQuery(false);
}

void TProgram::MainWindowClosing() { FormCloseQuery(!quiet_close_); }
