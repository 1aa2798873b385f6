// Termination signals as Qt signals. The handler only writes one byte into a
// socket pair (Windows: sends it on a loopback socket); the event loop reads
// it and tells the program, which then closes with saving like any other
// close.
#pragma once

#include <QObject>
#include <initializer_list>

class QSocketNotifier;

class TSignalWatcher : public QObject {
  Q_OBJECT
public:
  // Watches the signals that ask the program to end: SIGTERM, SIGINT and
  // SIGHUP (Windows: SIGTERM for the console closed or the session's end,
  // SIGINT for Ctrl+C, SIGBREAK for Ctrl+Break; the session's end is told
  // before the system ends the process, so what the program does about it
  // must be done when `received` returns).
  explicit TSignalWatcher(QObject* parent = nullptr);
  // Watches the given signals (SIGTERM, SIGINT, SIGHUP) for the life of this
  // object; one watcher per process.
  explicit TSignalWatcher(std::initializer_list<int> signal_numbers, QObject* parent = nullptr);
  ~TSignalWatcher() override;

  // Readable from the moment a signal arrives until the event loop has
  // taken it: work that blocks the thread (a fetch) polls it to stop early.
  int PendingDescriptor() const;

#ifdef _WIN32
  // The hidden window that the session's end is told to (an HWND), or
  // nullptr where it could not be made.
  void* SessionWindow() const;
  // The session ends: `received` with SIGTERM, at once.
  void SessionEnds();
  // What the console's handler does with one of the console's events, on
  // the system's thread: whether it took the event (else the system ends
  // the process). The console's close, log-off and shut-down return only
  // once the watcher is gone (the program has saved) or the system's grace
  // is nearly over, since the system ends the process on the return.
  static bool ConsoleEvent(unsigned long event);
#endif

signals:
  void received(int signo);

private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
  int signals_[8] = {};
  int count_ = 0;
#ifdef _WIN32
  void* session_window_ = nullptr;
#endif
};
