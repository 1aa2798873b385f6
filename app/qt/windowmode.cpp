#include "app/qt/windowmode.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "platform/qt/messages.h"
#include "platform/qt/windowhints.h"

TWindowMode::TWindowMode(QWidget& main_window, THooks hooks, QObject* parent)
    : QObject(parent), main_(main_window), hooks_(std::move(hooks)) {}

bool TWindowMode::OutOfSight() const { return minimized_ || main_.isMinimized(); }

void TWindowMode::ApplyDisplayMode() {
  // A minimised program stays so until it is restored (the clock window's
  // one-shot after start must not bring it back).
  if (OutOfSight()) return;
  if (!clock_window_ && hooks_.MakeClockWindow && hooks_.ClockMode()) clock_window_ = hooks_.MakeClockWindow();
  if (clock_window_ && hooks_.ClockMode()) {
    main_.hide();
    clock_window_->show();
  } else {
    if (clock_window_) clock_window_->hide();
    main_.show();
  }
}

void TWindowMode::MinimizeApplication() {
  if (clock_window_) clock_window_->hide();
  if (!hooks_.TrayAvailable()) {
    // Never hide into a tray that is not there: stay reachable through the
    // taskbar entry of a minimised main window, also in clock mode (the
    // clock window has none); restoring it brings back the mode's window.
    minimized_ = false;
    SetSkipTaskbar(&main_, false);
    main_.showMinimized();
    return;
  }
  minimized_ = true;
  main_.setWindowState(main_.windowState() & ~Qt::WindowMinimized);
  main_.hide();
}

void TWindowMode::Unminimize() {
  minimized_ = false;
  if (!main_.isMinimized()) return;
  restoring_ = true;
  main_.setWindowState((main_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  restoring_ = false;
}

void TWindowMode::RestoreApplication() {
  Unminimize();
  ApplyDisplayMode();
  QWidget* shown = clock_window_ && clock_window_->isVisible() && !main_.isVisible() ? clock_window_ : &main_;
  if (shown->isVisible()) {
    shown->raise();
    shown->activateWindow();
  }
}

void TWindowMode::MainWindowChanged(QEvent* event) {
  if (event->type() != QEvent::WindowStateChange) return;
  if (!main_.isMinimized()) {
    // Without a tray the minimised program comes back through the main
    // window's taskbar entry: in clock mode the clock window takes over.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !restoring_ && (clock_window_ || hooks_.MakeClockWindow) &&
        hooks_.ClockMode())
      QTimer::singleShot(0, this, Guarded([this] {
                           if (!main_.isMinimized()) RestoreApplication();
                         }));
    return;
  }
  if (QApplication::activeModalWidget()) {
    // A modal dialog is up and the window manager minimised its whole group
    // (through the dialog's minimise button, which it may draw although the
    // dialog asks for none): the window stays on screen under its dialog.
    QTimer::singleShot(0, this, Guarded([this] {
                         if (!main_.isMinimized()) return;
                         Unminimize();
                         main_.show();
                       }));
    return;
  }
  if (hooks_.TrayAvailable()) {
    // Minimising takes the program into its tray icon; done after the state
    // change has been handled.
    QTimer::singleShot(0, this, Guarded([this] {
                         if (main_.isMinimized()) MinimizeApplication();
                       }));
  } else if (SkipsTaskbar(&main_)) {
    // The tray went away since the window was shown: the minimised window
    // needs its taskbar entry to be found again.
    SetSkipTaskbar(&main_, false);
  }
}

void TWindowMode::MainWindowShown() {
  // The tray icon is the program's presence; without a tray the window
  // keeps its taskbar entry.
  SetSkipTaskbar(&main_, hooks_.TrayAvailable());
}
