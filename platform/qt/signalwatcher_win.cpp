// The console's own ways to end a program, as the POSIX signals: Ctrl+C
// (SIGINT), Ctrl+Break (SIGBREAK), and the console window closed or the
// session ending under a program that has a console (SIGTERM). The system
// calls the handler on a thread of its own; it only sends one byte on a
// loopback socket, which the event loop reads. A program without a console
// learns of the session's end from the toolkit (commitDataRequest).
#include <windows.h>
#include <winsock2.h>

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <stdexcept>

#include "platform/qt/signalwatcher.h"

namespace {

std::atomic<SOCKET> g_socket{INVALID_SOCKET};
// Which of SIGINT, SIGBREAK and SIGTERM are watched, as bits.
std::atomic<unsigned> g_watched{0};
// Set once the watcher is gone, which happens as the program ends: a
// closing console waits for it, since the system ends the process as soon
// as the handler returns. Made once and kept, so a handler still waiting
// never holds a closed handle.
HANDLE Gone() {
  static const HANDLE gone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return gone;
}

// The system gives a closing console five seconds, a session's end more.
constexpr DWORD kLongestCloseMs = 4500;

unsigned Bit(int signo) {
  switch (signo) {
    case SIGINT:
      return 1u;
    case SIGBREAK:
      return 2u;
    case SIGTERM:
      return 4u;
    default:
      return 0u;
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signo = 0;
  switch (event) {
    case CTRL_C_EVENT:
      signo = SIGINT;
      break;
    case CTRL_BREAK_EVENT:
      signo = SIGBREAK;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      signo = SIGTERM;
      break;
    default:
      return FALSE;
  }
  const SOCKET s = g_socket.load();
  if (s == INVALID_SOCKET || (g_watched.load() & Bit(signo)) == 0) return FALSE;
  const char byte = static_cast<char>(signo);
  ::send(s, &byte, 1, 0);
  if (signo == SIGTERM && Gone()) WaitForSingleObject(Gone(), kLongestCloseMs);
  return TRUE;
}

// A datagram socket on loopback connected to itself: what is sent to it
// makes it readable, as the write end of a pipe would.
SOCKET SelfConnectedSocket() {
  SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return s;
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof sin;
  u_long on = 1;
  if (::bind(s, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&sin), &length) != 0 ||
      ::connect(s, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 || ::ioctlsocket(s, FIONBIO, &on) != 0) {
    ::closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

}  // namespace

TSignalWatcher::TSignalWatcher(QObject* parent) : TSignalWatcher({SIGTERM, SIGINT, SIGBREAK}, parent) {}

TSignalWatcher::TSignalWatcher(std::initializer_list<int> signal_numbers, QObject* parent) : QObject(parent) {
  if (g_socket.load() != INVALID_SOCKET) throw std::logic_error("only one signal watcher per process");
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  const SOCKET s = SelfConnectedSocket();
  if (s == INVALID_SOCKET) {
    WSACleanup();
    throw std::runtime_error("no loopback socket for the signal watcher");
  }
  if (Gone()) ResetEvent(Gone());
  g_socket.store(s);
  notifier_ = new QSocketNotifier(static_cast<qintptr>(s), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TSignalWatcher::Drain);
  unsigned watched = 0;
  for (int signo : signal_numbers) {
    if (count_ == int(std::size(signals_)) || Bit(signo) == 0) continue;
    watched |= Bit(signo);
    signals_[count_++] = signo;
  }
  g_watched.store(watched);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

TSignalWatcher::~TSignalWatcher() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  g_watched.store(0);
  delete notifier_;
  const SOCKET s = g_socket.exchange(INVALID_SOCKET);
  ::closesocket(s);
  WSACleanup();
  // A closing console's handler may go on now: the program has saved.
  if (Gone()) SetEvent(Gone());
}

int TSignalWatcher::PendingDescriptor() const { return static_cast<int>(g_socket.load()); }

void TSignalWatcher::Drain() {
  const SOCKET s = g_socket.load();
  char bytes[16];
  for (;;) {
    const int n = ::recv(s, bytes, sizeof bytes, 0);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) emit received(static_cast<unsigned char>(bytes[i]));
  }
}
