/*
 * Carries POSIX signals into the event loop through a non-blocking socket pair. OnSignal writes
 * the signal number as one byte to g_pair[0], the notifier on g_pair[1] wakes the loop, and Drain
 * emits received for what it reads. The pair is a global since a signal handler gets no object
 * pointer; it must exist before handlers are installed and outlive them.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "platform/qt/signalwatcher.h"

namespace {

int g_pair[2] = {-1, -1};

extern "C" void OnSignal(int signo) {
  // The write may change errno while the interrupted code is about to read it.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  // Nothing but a write; a full pipe drops the byte, one is enough.
  [[maybe_unused]] const ssize_t n = ::write(g_pair[0], &byte, 1);
  errno = saved;
}

}  // namespace

TSignalWatcher::TSignalWatcher(QObject* parent) : TSignalWatcher({SIGTERM, SIGINT, SIGHUP}, parent) {}

TSignalWatcher::TSignalWatcher(std::initializer_list<int> signal_numbers, QObject* parent) : QObject(parent) {
  if (g_pair[0] >= 0) throw std::logic_error("only one signal watcher per process");
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pair) != 0)
    throw std::runtime_error("socketpair failed");
  notifier_ = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TSignalWatcher::Drain);
  for (int signo : signal_numbers) {
    if (count_ == int(std::size(signals_))) break;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Only signals that got the handler are recorded, so the destructor resets no others.
    if (sigaction(signo, &action, nullptr) == 0) signals_[count_++] = signo;
  }
}

TSignalWatcher::~TSignalWatcher() {
  for (int i = 0; i < count_; ++i) std::signal(signals_[i], SIG_DFL);
  delete notifier_;
  ::close(g_pair[0]);
  ::close(g_pair[1]);
  g_pair[0] = g_pair[1] = -1;
}

int TSignalWatcher::PendingDescriptor() const { return g_pair[1]; }

void TSignalWatcher::Drain() {
  unsigned char bytes[16];
  // Reads until the socket is empty: waiting bytes 15 and 2 emit received(15), then received(2).
  for (;;) {
    const ssize_t n = ::read(g_pair[1], bytes, sizeof bytes);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) emit received(bytes[i]);
  }
}
