// Winsock 2 under the layer's calls. Error codes are Winsock's own, which
// are the numbers the layer reports on every platform.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>

#include "platform/sockets.h"
#include "platform/sockets_detail.h"
#include "platform/winapi.h"

namespace sockets {
namespace detail {

TSocket Ours(SOCKET socket) { return socket == INVALID_SOCKET ? kInvalidSocket : static_cast<TSocket>(socket); }

// A loopback datagram socket connected to itself: sending makes it readable
// until it is drained, as the write end of a pipe would.
bool TWakeUp::IsOpen() const { return socket != INVALID_SOCKET; }

bool TWakeUp::Open() {
  SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof sin;
  u_long on = 1;
  if (::bind(s, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&sin), &length) != 0 ||
      ::connect(s, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 || ::ioctlsocket(s, FIONBIO, &on) != 0) {
    ::closesocket(s);
    return false;
  }
  socket = s;
  return true;
}

void TWakeUp::Close() {
  if (socket != INVALID_SOCKET) ::closesocket(socket);
  socket = INVALID_SOCKET;
}

bool TWakeUp::Signal() const { return ::send(socket, "x", 1, 0) == 1; }

void TWakeUp::Drain() const {
  char drain[16];
  while (::recv(socket, drain, sizeof drain, 0) > 0) {
  }
}

int TWakeUp::Descriptor() const { return socket == INVALID_SOCKET ? -1 : static_cast<int>(socket); }

namespace {

bool Cancelled() {
  std::lock_guard lock(g_waits.lock);
  return g_waits.cancelled;
}

// Waits until the socket is readable (or, for `write`, writable or failed to
// connect): 1 ready, 0 the time-out passed, -1 an error or a cancel (last
// error set).
int WaitFor(SOCKET s, bool write, milliseconds timeout) {
  const TWaitScope scope;
  const SOCKET wake = scope.Wake().socket;
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    timeval tv{};
    timeval* wait = nullptr;
    if (!forever) {
      const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count();
      const long long ms = left <= 0 ? 0 : std::min<long long>(left, INT_MAX);
      tv.tv_sec = static_cast<long>(ms / 1000);
      tv.tv_usec = static_cast<long>(ms % 1000 * 1000);
      wait = &tv;
    }
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    const SOCKET outside = Native(g_cancel_fd.load());
    const SOCKET own = Native(ThreadCancelDescriptor());
    if (wake != INVALID_SOCKET) FD_SET(wake, &readable);
    if (outside != INVALID_SOCKET) FD_SET(outside, &readable);
    if (own != INVALID_SOCKET) FD_SET(own, &readable);
    if (write) {
      FD_SET(s, &writable);
      FD_SET(s, &failed);  // a connect that failed
    } else {
      FD_SET(s, &readable);
    }
    const int n = ::select(0, &readable, &writable, &failed, wait);
    // A cancel wins over whatever else the wait saw, also over the errors
    // of a library that is being shut down meanwhile.
    if (Cancelled() || ThreadCancelled() || (wake != INVALID_SOCKET && FD_ISSET(wake, &readable)) ||
        (outside != INVALID_SOCKET && FD_ISSET(outside, &readable)) ||
        (own != INVALID_SOCKET && FD_ISSET(own, &readable)))
      return Fail(kErrInterrupted);
    if (n == SOCKET_ERROR) {
      const int code = WSAGetLastError();
      if (code == WSAEINTR) continue;
      return Fail(code == WSAENOTSOCK ? kErrNotSocket : code);
    }
    if (n == 0) {
      if (!forever && steady_clock::now() >= deadline) return 0;
      if (forever) continue;
      if (wait && tv.tv_sec == 0 && tv.tv_usec == 0) return 0;
      continue;
    }
    return 1;
  }
}

// The lookup's failures are Winsock codes already; the few others as the
// POSIX half reports them.
int ErrorFromLookup(int code) {
  switch (code) {
    case WSAHOST_NOT_FOUND:
    case WSATRY_AGAIN:
    case WSANO_RECOVERY:
    case WSANO_DATA:
    case WSANOTINITIALISED:
    case WSAEAFNOSUPPORT:
      return code;
    case WSA_NOT_ENOUGH_MEMORY:
    case WSAENOBUFS:
      return kErrNoBuffers;
    default:
      return kErrNoRecovery;
  }
}

TSocket NewSocket(int family, int type, int protocol) {
  if (g_started.load() == 0) return Fail(kErrNotInitialised);
  const SOCKET s = ::WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return FailSystem();
  // Every socket is non-blocking: the waits above do the blocking, bounded
  // and cancellable.
  u_long on = 1;
  if (::ioctlsocket(s, FIONBIO, &on) != 0) {
    const int code = WSAGetLastError();
    ::closesocket(s);
    return Fail(code);
  }
  return Ours(s);
}

bool IsDatagram(SOCKET s) {
  int type = 0;
  int length = sizeof type;
  return ::getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == 0 && type == SOCK_DGRAM;
}

// A receive's failure. A datagram socket's port unreachable comes back as a
// reset here and as a refusal on POSIX: the layer reports the refusal.
int FailReceive(SOCKET s) {
  const int code = WSAGetLastError();
  if (code == WSAECONNRESET && IsDatagram(s)) return Fail(kErrConnectionRefused);
  return Fail(code);
}

}  // namespace

int WaitSocket(TSocket socket, bool write, milliseconds timeout) { return WaitFor(Native(socket), write, timeout); }

int WaitWake(const TWakeUp& wake, milliseconds timeout) { return WaitFor(wake.socket, false, timeout); }

int Resolve(const std::string& name, int family, std::vector<TSocketAddress>& found) {
  ADDRINFOW hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* list = nullptr;
  // The wide call, so a host name beyond ASCII reaches the resolver whole.
  const int error = GetAddrInfoW(Widen(name).c_str(), nullptr, &hints, &list);
  if (error != 0) return ErrorFromLookup(error);
  found = AddressesOf(list);
  FreeAddrInfoW(list);
  return 0;
}

}  // namespace detail

using namespace detail;

int Startup(std::uint16_t version) {
  if (!VersionSupported(version)) return kErrVersionNotSupported;
  // The system counts its starts as we count ours: one clean-up each.
  WSADATA data;
  const int result = ::WSAStartup(MAKEWORD(2, 2), &data);
  if (result != 0) return result;
  g_started.fetch_add(1);
  return 0;
}

int Cleanup() {
  const int count = TakeStart();
  if (count <= 0) return Fail(kErrNotInitialised);
  if (count == 1) {
    // The last clean-up may close every socket of the process: the wake
    // socket is made anew by the next wait.
    std::lock_guard lock(g_waits.lock);
    if (g_waits.waiting == 0) g_waits.wake.Close();
  }
  ::WSACleanup();
  return 0;
}

int CancelBlockingCall() {
  std::lock_guard lock(g_waits.lock);
  if (g_waits.waiting == 0 || !g_waits.wake.IsOpen()) return Fail(kErrInvalidArgument);
  if (!g_waits.cancelled) {
    g_waits.cancelled = true;
    if (!g_waits.wake.Signal()) return FailSystem();
  }
  return 0;
}

TSocket NewStreamSocket(bool v6) { return NewSocket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP); }

TSocket NewDatagramSocket(bool v6) { return NewSocket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM, IPPROTO_UDP); }

int CloseSocket(TSocket socket) { return ::closesocket(Native(socket)) == 0 ? 0 : FailSystem(); }

int Connect(TSocket socket, const TSocketAddress& address, milliseconds timeout) {
  const SOCKET s = Native(socket);
  sockaddr_storage storage;
  const int size = ToSockaddr(address, storage);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&storage), size) == 0) return 0;
  const int code = WSAGetLastError();
  if (code != WSAEWOULDBLOCK && code != WSAEINPROGRESS) return Fail(code);
  const int ready = WaitFor(s, true, timeout);
  if (ready < 0) return -1;
  if (ready == 0) return Fail(kErrTimedOut);
  int error = 0;
  int length = sizeof error;
  if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) return FailSystem();
  return error == 0 ? 0 : Fail(error);
}

int Receive(TSocket socket, void* buffer, int length, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const SOCKET s = Native(socket);
  return WhenReady(socket, false, timeout, [&] {
    const int count = ::recv(s, static_cast<char*>(buffer), length, 0);
    if (count >= 0) return count;
    return WSAGetLastError() == WSAEWOULDBLOCK ? kNotReady : FailReceive(s);  // woken without data after all
  });
}

int ReceiveFrom(TSocket socket, void* buffer, int length, TSocketAddress& from, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const SOCKET s = Native(socket);
  return WhenReady(socket, false, timeout, [&] {
    sockaddr_storage storage{};
    int size = sizeof storage;
    const int count =
        ::recvfrom(s, static_cast<char*>(buffer), length, 0, reinterpret_cast<sockaddr*>(&storage), &size);
    const int code = count >= 0 ? 0 : WSAGetLastError();
    // A datagram larger than the buffer: its first bytes, as POSIX gives.
    if (count >= 0 || code == WSAEMSGSIZE) {
      if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), static_cast<std::size_t>(size), from))
        from = TSocketAddress();
      return count >= 0 ? count : length;
    }
    return code == WSAEWOULDBLOCK ? kNotReady : FailReceive(s);
  });
}

int Send(TSocket socket, const void* buffer, int length, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const SOCKET s = Native(socket);
  return WhenReady(socket, true, timeout, [&] {
    const int count = ::send(s, static_cast<const char*>(buffer), length, 0);
    if (count >= 0) return count;
    return WSAGetLastError() == WSAEWOULDBLOCK ? kNotReady : FailSystem();
  });
}

int StartConnect(TSocket socket, const TSocketAddress& address) {
  // Every socket of the layer is non-blocking already.
  sockaddr_storage storage;
  const int size = ToSockaddr(address, storage);
  if (::connect(Native(socket), reinterpret_cast<const sockaddr*>(&storage), size) == 0) return 0;
  const int code = WSAGetLastError();
  return Fail(code == WSAEWOULDBLOCK || code == WSAEINPROGRESS ? kErrInProgress : code);
}

int ConnectResult(TSocket socket) {
  int error = 0;
  int length = sizeof error;
  if (::getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
    return FailSystem();
  return error == 0 ? 0 : Fail(error);
}

int ReceiveNow(TSocket socket, void* buffer, int length) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const SOCKET s = Native(socket);
  const int count = ::recv(s, static_cast<char*>(buffer), length, 0);
  return count >= 0 ? count : FailReceive(s);
}

int ReceiveFromNow(TSocket socket, void* buffer, int length, TSocketAddress& from) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const SOCKET s = Native(socket);
  sockaddr_storage storage{};
  int size = sizeof storage;
  const int count = ::recvfrom(s, static_cast<char*>(buffer), length, 0, reinterpret_cast<sockaddr*>(&storage), &size);
  // A datagram larger than the buffer: its first bytes, as POSIX gives.
  if (count < 0 && WSAGetLastError() != WSAEMSGSIZE) return FailReceive(s);
  if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), static_cast<std::size_t>(size), from))
    from = TSocketAddress();
  return count >= 0 ? count : length;
}

int SendNow(TSocket socket, const void* buffer, int length) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const int count = ::send(Native(socket), static_cast<const char*>(buffer), length, 0);
  return count >= 0 ? count : FailSystem();
}

// WSAPoll over the sockets watched, the set's own wake-up and what cancels
// a wait.
struct TPollSet::TState {
  std::vector<WSAPOLLFD> watched;
  TWakeUp notify;
};

TPollSet::TPollSet() : state_(new TState) { state_->notify.Open(); }

TPollSet::~TPollSet() {
  state_->notify.Close();
  delete state_;
}

bool TPollSet::IsOpen() const { return state_->notify.IsOpen(); }

int TPollSet::Watch(TSocket socket, bool read, bool write) {
  const SOCKET s = Native(socket);
  const SHORT events = static_cast<SHORT>((read ? POLLRDNORM : 0) | (write ? POLLWRNORM : 0));
  for (WSAPOLLFD& fd : state_->watched)
    if (fd.fd == s) {
      fd.events = events;
      return 0;
    }
  state_->watched.push_back({s, events, 0});
  return 0;
}

void TPollSet::Forget(TSocket socket) {
  auto& watched = state_->watched;
  const SOCKET s = Native(socket);
  for (std::size_t i = 0; i < watched.size(); ++i)
    if (watched[i].fd == s) {
      watched[i] = watched.back();
      watched.pop_back();
      return;
    }
}

void TPollSet::Notify() { state_->notify.Signal(); }

int TPollSet::Wait(std::vector<TEvent>& events, milliseconds timeout) {
  events.clear();
  const TWaitScope scope;
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  std::vector<WSAPOLLFD> fds;
  for (;;) {
    fds.assign(state_->watched.begin(), state_->watched.end());
    const std::size_t own = fds.size();
    for (const SOCKET s :
         {state_->notify.socket, scope.Wake().socket, Native(g_cancel_fd.load()), Native(ThreadCancelDescriptor())})
      if (s != INVALID_SOCKET) fds.push_back({s, POLLRDNORM, 0});
    int wait_ms = -1;
    if (!forever) {
      const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count();
      wait_ms = left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    const int n = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), wait_ms);
    if (n == SOCKET_ERROR) return FailSystem();
    bool cancelled = Cancelled() || ThreadCancelled(), notified = false;
    for (std::size_t i = own; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == state_->notify.socket)
        notified = true;
      else
        cancelled = true;
    }
    if (cancelled) return Fail(kErrInterrupted);
    if (notified) state_->notify.Drain();
    for (std::size_t i = 0; i < own && events.size() < kMostEvents; ++i) {
      const SHORT r = fds[i].revents;
      if (r == 0) continue;
      const bool failed = (r & (POLLERR | POLLHUP | POLLNVAL)) != 0;
      events.push_back({Ours(fds[i].fd), failed || (r & POLLRDNORM) != 0, failed || (r & POLLWRNORM) != 0});
    }
    if (!events.empty()) return static_cast<int>(events.size());
    if (notified || (!forever && steady_clock::now() >= deadline)) return 0;
  }
}

// Sockets are no file handles here; the local ports and the poll's cost
// over the whole set bound how many are worth holding at once.
std::size_t HandleBudget() { return 1024; }

int SetNoDelay(TSocket socket) {
  const BOOL on = TRUE;
  return ::setsockopt(Native(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on) == 0
             ? 0
             : FailSystem();
}

int GetPeerName(TSocket socket, TSockAddrIn& address) {
  // Room for either family: the system refuses a buffer too small for the
  // peer (POSIX cuts the address short instead), and an IPv6 peer must
  // count as connected here too.
  sockaddr_storage storage{};
  int length = sizeof storage;
  if (::getpeername(Native(socket), reinterpret_cast<sockaddr*>(&storage), &length) != 0) return FailSystem();
  const auto& sin = reinterpret_cast<const sockaddr_in&>(storage);
  address.Family = sin.sin_family;
  address.Port = sin.sin_port;
  address.Address = sin.sin_family == AF_INET ? sin.sin_addr.s_addr : 0;
  return 0;
}

}  // namespace sockets
