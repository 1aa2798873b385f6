// The ways Windows asks a program to end, as the POSIX signals: Ctrl+C
// (SIGINT), Ctrl+Break (SIGBREAK), and the console window closed or the
// session ending (SIGTERM). The console's handler runs on a thread of the
// system's; it only sends one byte on a loopback socket, which the event
// loop reads. The session's end comes as messages to every top-level window
// (a program that shows windows no longer gets the console's log-off and
// shut-down events), and the toolkit's own windows may be none while only
// the tray icon shows: a hidden window of the watcher's own takes them.
// "May the session end?" is always yes, and nothing is done yet: another
// program may still refuse, and then this one goes on. The end itself is
// told at once, before the window procedure returns: the system ends the
// process as soon as it does.
#include <windows.h>
#include <winsock2.h>

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <stdexcept>

#include "platform/qt/signalwatcher.h"
#include "platform/sockets_detail.h"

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

// The watcher, for the session window's procedure (on the watcher's thread).
TSignalWatcher* g_watcher = nullptr;
constexpr wchar_t kSessionWindowClass[] = L"OrvaleSessionEnd";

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

BOOL WINAPI OnConsoleEvent(DWORD event) { return TSignalWatcher::ConsoleEvent(event) ? TRUE : FALSE; }

LRESULT CALLBACK OnSessionMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam && g_watcher && (g_watched.load() & Bit(SIGTERM)) != 0) g_watcher->SessionEnds();
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Hidden, never shown, in no taskbar; top-level, since the session's
// messages reach no message-only window.
HWND MakeSessionWindow() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = OnSessionMessage;
  window_class.hInstance = instance;
  window_class.lpszClassName = kSessionWindowClass;
  // Already there from an earlier watcher of this process: as good.
  if (!RegisterClassW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  return CreateWindowExW(WS_EX_TOOLWINDOW, kSessionWindowClass, L"Orvale", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr);
}

}  // namespace

TSignalWatcher::TSignalWatcher(QObject* parent) : TSignalWatcher({SIGTERM, SIGINT, SIGBREAK}, parent) {}

TSignalWatcher::TSignalWatcher(std::initializer_list<int> signal_numbers, QObject* parent) : QObject(parent) {
  if (g_socket.load() != INVALID_SOCKET) throw std::logic_error("only one signal watcher per process");
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  // What is sent to it makes it readable, as the write end of a pipe would.
  sockets::detail::TWakeUp wake;
  if (!wake.Open()) {
    WSACleanup();
    throw std::runtime_error("no loopback socket for the signal watcher");
  }
  if (Gone()) ResetEvent(Gone());
  g_socket.store(wake.socket);
  notifier_ = new QSocketNotifier(static_cast<qintptr>(wake.socket), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TSignalWatcher::Drain);
  unsigned watched = 0;
  for (int signo : signal_numbers) {
    if (count_ == int(std::size(signals_)) || Bit(signo) == 0) continue;
    watched |= Bit(signo);
    signals_[count_++] = signo;
  }
  g_watched.store(watched);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  g_watcher = this;
  // Without it the console's ways still work; the session's end then comes
  // only through the toolkit's windows.
  session_window_ = MakeSessionWindow();
}

TSignalWatcher::~TSignalWatcher() {
  if (session_window_) DestroyWindow(static_cast<HWND>(session_window_));
  g_watcher = nullptr;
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

bool TSignalWatcher::ConsoleEvent(unsigned long event) {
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
      return false;
  }
  const SOCKET s = g_socket.load();
  if (s == INVALID_SOCKET || (g_watched.load() & Bit(signo)) == 0) return false;
  const char byte = static_cast<char>(signo);
  ::send(s, &byte, 1, 0);
  if (signo == SIGTERM && Gone()) WaitForSingleObject(Gone(), kLongestCloseMs);
  return true;
}

void TSignalWatcher::SessionEnds() { emit received(SIGTERM); }

void* TSignalWatcher::SessionWindow() const { return session_window_; }
