// Which of the program's two windows shows, and the program's way into the
// tray and back: the display mode ("Display &clock": the main window or the
// clock window), minimising into the tray where a tray host runs and to an
// ordinary minimised window where none does, and keeping the main window
// off the taskbar while the tray icon stands for it.
#pragma once

#include <QObject>
#include <functional>

class QEvent;
class QWidget;

class TWindowMode final : public QObject {
  Q_OBJECT
public:
  struct THooks {
    // "Display &clock" is checked.
    std::function<bool()> ClockMode;
    // A tray host runs right now.
    std::function<bool()> TrayAvailable;
    // Makes the clock window when clock mode first shows it; none when
    // empty.
    std::function<QWidget*()> MakeClockWindow;
  };

  TWindowMode(QWidget& main_window, THooks hooks, QObject* parent = nullptr);

  // The clock window, once it exists; until then the main window is the
  // only one (MakeClockWindow makes it when clock mode needs it).
  void SetClockWindow(QWidget* clock_window) { clock_window_ = clock_window; }

  // Clock mode: the main window hides, then the clock window shows;
  // otherwise the reverse. While the program is minimised nothing shows
  // until it is restored.
  void ApplyDisplayMode();
  // Into the tray when a tray host runs, else an ordinary minimised main
  // window that keeps its taskbar entry.
  void MinimizeApplication();
  // Back from the tray or from being minimised, the mode's window in front.
  void RestoreApplication();
  // Hidden into the tray.
  bool Minimized() const { return minimized_; }
  // Hidden into the tray or minimised.
  bool OutOfSight() const;

  // The main window's changeEvent and showEvent hand their events on here,
  // after the toolkit's own handling.
  void MainWindowChanged(QEvent* event);
  void MainWindowShown();

private:
  // Takes the program out of the tray or out of being minimised, showing
  // nothing yet.
  void Unminimize();

  QWidget& main_;
  QWidget* clock_window_ = nullptr;
  THooks hooks_;
  bool minimized_ = false;
  // The program itself takes the main window out of being minimised.
  bool restoring_ = false;
};
