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
  // SIGINT for Ctrl+C, SIGBREAK for Ctrl+Break).
  explicit TSignalWatcher(QObject* parent = nullptr);
  // Watches the given signals (SIGTERM, SIGINT, SIGHUP) for the life of this
  // object; one watcher per process.
  explicit TSignalWatcher(std::initializer_list<int> signal_numbers, QObject* parent = nullptr);
  ~TSignalWatcher() override;

  // Readable from the moment a signal arrives until the event loop has
  // taken it: work that blocks the thread (a fetch) polls it to stop early.
  int PendingDescriptor() const;

signals:
  void received(int signo);

private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
  int signals_[8] = {};
  int count_ = 0;
};
