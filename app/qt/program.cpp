#include "app/qt/program.h"

#include <QCoreApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "app/configpaths.h"
#include "app/helpfile.h"
#include "app/qt/application.h"
#include "app/qt/pictures.h"
#include "app/qt/timemain.h"
#include "app/qt/translations.h"
#include "platform/autostart.h"
#include "platform/qt/messages.h"
#include "platform/qt/signalwatcher.h"
#include "platform/qt/singleinstance.h"
#ifndef _WIN32
#include "platform/qt/systemclock_dbus.h"
#endif
#include "platform/sockets.h"
#include "timekeeping/clockchoice.h"
#include "timekeeping/timesource.h"

namespace {

// The clock a set goes to: the system's, unless ORVALE_CLOCK chose the
// read-only one.
std::unique_ptr<TSystemClock> MakeSystemClock() {
#ifdef _WIN32
  return ChosenClock(std::make_unique<TLocalTimeClock>());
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

void StartTheRest(TForm1& form1) {
  // 6. first: the clock: its place from the settings, the display mode (the
  //    main window or the clock window, made if it shows), perhaps
  //    minimised into the tray; the mode once more when the loop runs; the
  //    one-second heartbeat, which checks the alarm, from now on. The
  //    window is asked for before the rest: the window manager maps it
  //    while the tray and the moon are set up, and the loop draws it.
  form1.StartClock();
  // 2. From here on the program shows in the tray (where the About window
  //    was once made, hidden, to show it).
  form1.ShowTrayIcon();
  // 3. The moon's tick: from its first tick on the tray icon, its tooltip
  //    and the program's window icon show today's moon.
  form1.StartMoonTick();
  // 4. and 5.: the More Data window and the New server dialog are made
  //    when first shown.
}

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

  // One running instance per user and settings place: a later start for
  // the same place brings the first one forward and ends without a window
  // and without touching a file.
  TSingleInstance instance({}, QString::fromStdString(CanonicalPath(FindConfigPaths(options.ConfigDir).Directory)));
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

  const TConfigPaths paths = ConfigPaths(options.ConfigDir);
  // Run all the same; the close says it again, for each file.
  if (!paths.Refused.empty()) std::cerr << "orvale: " << RefusedPlaceMessage(paths) << '\n';
  TTimeClientSource time_source;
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
  TForm1 form1(services);
  QObject::connect(&signal_watcher, &TSignalWatcher::received, &form1,
                   Guarded([&form1](int) { form1.CloseWithoutQuestions(); }));
  form1.FormCreate();
  if (form1.Closed()) return form1.SaveFailed() ? kExitFailure : kExitOk;

  // 2. to 6.: the tray, the moon and the clock.
  StartTheRest(form1);

  QObject::connect(&instance, &TSingleInstance::activationRequested, &form1,
                   Guarded([&form1] { form1.RestoreApplication(); }));
  // The end of the desktop session saves like a close.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form1,
                   Guarded([&form1](QSessionManager&) { form1.CloseWithoutQuestions(); }));
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &form1, Guarded([&form1] { form1.FormCloseQuery(false); }));

  const int status = app.exec();
  // A failed save ends the program all the same, but not as a success.
  return form1.SaveFailed() ? kExitFailure : status;
}
