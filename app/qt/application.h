// The application object of the tray program.
#pragma once

#include <QApplication>

class TApplication final : public QApplication {
public:
  TApplication(int& argc, char** argv);

  // Delivers every event; an exception that an event's handler lets escape
  // ends only that event and is shown in the standard error box. It never
  // unwinds into the event loop.
  bool notify(QObject* receiver, QEvent* event) override;
};

// The tray program runs through XWayland on a Wayland session unless the
// user chose a platform (QT_QPA_PLATFORM, or -platform on the command line):
// it places its own windows and keeps one on top, which Wayland does not let
// a client do. Call before the application object exists. False when no
// desktop session is there to run in: no platform chosen, and neither an X
// display nor a Wayland session with XWayland.
bool ChoosePlatform(int argc, char** argv);
