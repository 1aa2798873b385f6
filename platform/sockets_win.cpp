// Winsock 2 under the layer's calls. Error codes are Winsock's own, which
// are the numbers the layer reports on every platform.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/sockets.h"
#include "platform/winapi.h"

namespace sockets {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

thread_local int t_last_error = 0;
std::atomic<int> g_started{0};

// A slim lock that needs no constructor, so the static start and exit steps
// of other files can use it in any order.
class TLock {
public:
  explicit TLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~TLock() { ReleaseSRWLockExclusive(&lock_); }
  TLock(const TLock&) = delete;
  TLock& operator=(const TLock&) = delete;

private:
  SRWLOCK& lock_;
};

// Socket handles fit the layer's 32 bits: the system keeps them below 2^32
// (32-bit and 64-bit processes share them) and far below 2^31 in practice.
SOCKET Native(TSocket socket) { return static_cast<SOCKET>(static_cast<std::intptr_t>(socket)); }
TSocket Ours(SOCKET socket) { return socket == INVALID_SOCKET ? kInvalidSocket : static_cast<TSocket>(socket); }

int Fail(int code) {
  t_last_error = code;
  return -1;
}

int FailSystem() { return Fail(WSAGetLastError()); }

// A wake-up: a loopback datagram socket connected to itself. Sending makes
// it readable until it is drained, as the write end of a pipe would.
SOCKET NewWakeSocket() {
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

bool Wake(SOCKET s) { return ::send(s, "x", 1, 0) == 1; }

void Drain(SOCKET s) {
  char drain[16];
  while (::recv(s, drain, sizeof drain, 0) > 0) {
  }
}

// Waits in progress and the socket that wakes them when they are cancelled.
struct TWaits {
  SRWLOCK lock = SRWLOCK_INIT;
  int waiting = 0;
  bool cancelled = false;
  SOCKET wake = INVALID_SOCKET;
};
constinit TWaits g_waits;
std::atomic<TSocket> g_cancel_fd{-1};

bool Cancelled() {
  TLock lock(g_waits.lock);
  return g_waits.cancelled;
}

// Waits until the socket is readable (or, for `write`, writable or failed to
// connect): 1 ready, 0 the time-out passed, -1 an error or a cancel (last
// error set).
int WaitFor(SOCKET s, bool write, milliseconds timeout) {
  SOCKET wake = INVALID_SOCKET;
  {
    TLock lock(g_waits.lock);
    if (g_waits.wake == INVALID_SOCKET) g_waits.wake = NewWakeSocket();
    ++g_waits.waiting;
    wake = g_waits.wake;
  }
  struct TLeave {
    ~TLeave() {
      TLock lock(g_waits.lock);
      if (--g_waits.waiting == 0 && g_waits.cancelled) {
        if (g_waits.wake != INVALID_SOCKET) Drain(g_waits.wake);
        g_waits.cancelled = false;
      }
    }
  } leave;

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
    if (wake != INVALID_SOCKET) FD_SET(wake, &readable);
    if (outside != INVALID_SOCKET) FD_SET(outside, &readable);
    if (write) {
      FD_SET(s, &writable);
      FD_SET(s, &failed);  // a connect that failed
    } else {
      FD_SET(s, &readable);
    }
    const int n = ::select(0, &readable, &writable, &failed, wait);
    // A cancel wins over whatever else the wait saw, also over the errors
    // of a library that is being shut down meanwhile.
    if (Cancelled() || (wake != INVALID_SOCKET && FD_ISSET(wake, &readable)) ||
        (outside != INVALID_SOCKET && FD_ISSET(outside, &readable)))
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

milliseconds Remaining(steady_clock::time_point deadline, bool forever) {
  if (forever) return kWaitForever;
  const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
  return left < milliseconds::zero() ? milliseconds::zero() : left;
}

bool FromSockaddr(const sockaddr* sa, std::size_t length, TSocketAddress& address) {
  address = TSocketAddress();
  if (sa->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    const auto* sin = reinterpret_cast<const sockaddr_in*>(sa);
    address = TSocketAddress::FromV4(sin->sin_addr.s_addr, ntohs(sin->sin_port));
    return true;
  }
  if (sa->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(sa);
    address.V6 = true;
    std::memcpy(address.Bytes.data(), &sin6->sin6_addr, 16);
    address.Port = ntohs(sin6->sin6_port);
    address.ScopeId = sin6->sin6_scope_id;
    return true;
  }
  return false;
}

int ToSockaddr(const TSocketAddress& address, sockaddr_storage& storage) {
  storage = sockaddr_storage();
  if (address.V6) {
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(&storage);
    sin6->sin6_family = AF_INET6;
    sin6->sin6_port = htons(address.Port);
    std::memcpy(&sin6->sin6_addr, address.Bytes.data(), 16);
    sin6->sin6_scope_id = address.ScopeId;
    return sizeof(sockaddr_in6);
  }
  auto* sin = reinterpret_cast<sockaddr_in*>(&storage);
  sin->sin_family = AF_INET;
  sin->sin_port = htons(address.Port);
  sin->sin_addr.s_addr = address.V4();
  return sizeof(sockaddr_in);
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

// One name lookup, shared by the caller and the thread that runs it, so the
// caller can give up at its time-out and the thread still finishes safely.
struct TLookup {
  std::string name;
  int family = AF_INET;
  SRWLOCK lock = SRWLOCK_INIT;
  bool done = false;
  int result = kErrNoRecovery;
  std::vector<TSocketAddress> addresses;
  SOCKET wake = INVALID_SOCKET;
  ~TLookup() {
    if (wake != INVALID_SOCKET) ::closesocket(wake);
  }
};

void RunLookup(TLookup& job) {
  ADDRINFOW hints{};
  hints.ai_family = job.family;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* list = nullptr;
  // The wide call, so a host name beyond ASCII reaches the resolver whole.
  const int error = GetAddrInfoW(Widen(job.name).c_str(), nullptr, &hints, &list);
  std::vector<TSocketAddress> found;
  int result = 0;
  if (error != 0) {
    result = ErrorFromLookup(error);
  } else {
    for (const ADDRINFOW* a = list; a; a = a->ai_next) {
      TSocketAddress address;
      if (a->ai_addr && FromSockaddr(a->ai_addr, a->ai_addrlen, address) &&
          std::find(found.begin(), found.end(), address) == found.end())
        found.push_back(address);
    }
    FreeAddrInfoW(list);
    if (found.empty()) result = kErrNoData;
  }
  TLock lock(job.lock);
  job.result = result;
  job.addresses = std::move(found);
  job.done = true;
  if (job.wake != INVALID_SOCKET) Wake(job.wake);
}

int Lookup(const std::string& name, int family, std::vector<TSocketAddress>& addresses, milliseconds timeout) {
  addresses.clear();
  if (g_started.load() == 0) {
    t_last_error = kErrNotInitialised;
    return kErrNotInitialised;
  }
  if (name.empty() || name.find('\0') != std::string::npos) {
    t_last_error = kErrHostNotFound;
    return kErrHostNotFound;
  }
  auto job = std::make_shared<TLookup>();
  job->name = name;
  job->family = family;
  job->wake = NewWakeSocket();
  bool on_thread = false;
  if (job->wake != INVALID_SOCKET) {
    try {
      std::thread([job] { RunLookup(*job); }).detach();
      on_thread = true;
    } catch (const std::system_error&) {
    }
  }
  if (!on_thread) {
    RunLookup(*job);  // no thread to spare: look up here, without a time-out
  } else {
    const int ready = WaitFor(job->wake, false, timeout);
    if (ready <= 0) {
      const int code = ready == 0 ? kErrTimedOut : t_last_error;
      t_last_error = code;
      return code;
    }
  }
  TLock lock(job->lock);
  if (!job->done) {
    t_last_error = kErrNoRecovery;
    return kErrNoRecovery;
  }
  if (job->result != 0) {
    t_last_error = job->result;
    return job->result;
  }
  addresses = job->addresses;
  return 0;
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

int LastError() { return t_last_error; }
void SetLastError(int code) { t_last_error = code; }

int Startup(std::uint16_t version) {
  const int major = version & 0xFF;
  const int minor = version >> 8;
  if (major < 1 || (major == 1 && minor < 1)) return kErrVersionNotSupported;
  // The system counts its starts as we count ours: one clean-up each.
  WSADATA data;
  const int result = ::WSAStartup(MAKEWORD(2, 2), &data);
  if (result != 0) return result;
  g_started.fetch_add(1);
  return 0;
}

int Cleanup() {
  int count = g_started.load();
  while (count > 0 && !g_started.compare_exchange_weak(count, count - 1)) {
  }
  if (count <= 0) return Fail(kErrNotInitialised);
  if (count == 1) {
    // The last clean-up may close every socket of the process: the wake
    // socket is made anew by the next wait.
    TLock lock(g_waits.lock);
    if (g_waits.waiting == 0 && g_waits.wake != INVALID_SOCKET) {
      ::closesocket(g_waits.wake);
      g_waits.wake = INVALID_SOCKET;
    }
  }
  ::WSACleanup();
  return 0;
}

bool IsBlocking() {
  TLock lock(g_waits.lock);
  return g_waits.waiting > 0;
}

int CancelBlockingCall() {
  TLock lock(g_waits.lock);
  if (g_waits.waiting == 0 || g_waits.wake == INVALID_SOCKET) return Fail(kErrInvalidArgument);
  if (!g_waits.cancelled) {
    g_waits.cancelled = true;
    if (!Wake(g_waits.wake)) return FailSystem();
  }
  return 0;
}

void SetCancelDescriptor(int fd) { g_cancel_fd.store(fd); }

TSocket NewStreamSocket() { return NewSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP); }

TSocket NewStreamSocket(bool v6) { return NewSocket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP); }

TSocket NewDatagramSocket(bool v6) { return NewSocket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM, IPPROTO_UDP); }

int CloseSocket(TSocket socket) { return ::closesocket(Native(socket)) == 0 ? 0 : FailSystem(); }

int Connect(TSocket socket, const TSockAddrIn& address, milliseconds timeout) {
  // Only the IPv4 family is spelled this way.
  if (address.Family != kFamilyInet) return Fail(kErrFamilyNotSupported);
  return Connect(socket, TSocketAddress::FromV4(address.Address, ntohs(address.Port)), timeout);
}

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
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    const int ready = WaitFor(s, false, Remaining(deadline, forever));
    if (ready < 0) return -1;
    if (ready == 0) return Fail(timeout == milliseconds::zero() ? kErrWouldBlock : kErrTimedOut);
    const int count = ::recv(s, static_cast<char*>(buffer), length, 0);
    if (count >= 0) return count;
    if (WSAGetLastError() == WSAEWOULDBLOCK) {
      if (timeout == milliseconds::zero()) return Fail(kErrWouldBlock);
      continue;  // woken without data after all
    }
    return FailReceive(s);
  }
}

int ReceiveFrom(TSocket socket, void* buffer, int length, TSocketAddress& from, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const SOCKET s = Native(socket);
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    const int ready = WaitFor(s, false, Remaining(deadline, forever));
    if (ready < 0) return -1;
    if (ready == 0) return Fail(timeout == milliseconds::zero() ? kErrWouldBlock : kErrTimedOut);
    sockaddr_storage storage{};
    int size = sizeof storage;
    const int count =
        ::recvfrom(s, static_cast<char*>(buffer), length, 0, reinterpret_cast<sockaddr*>(&storage), &size);
    if (count >= 0) {
      if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), static_cast<std::size_t>(size), from))
        from = TSocketAddress();
      return count;
    }
    const int code = WSAGetLastError();
    // A datagram larger than the buffer: its first bytes, as POSIX gives.
    if (code == WSAEMSGSIZE) {
      if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), static_cast<std::size_t>(size), from))
        from = TSocketAddress();
      return length;
    }
    if (code == WSAEWOULDBLOCK) {
      if (timeout == milliseconds::zero()) return Fail(kErrWouldBlock);
      continue;
    }
    return FailReceive(s);
  }
}

int Send(TSocket socket, const void* buffer, int length, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const SOCKET s = Native(socket);
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    const int ready = WaitFor(s, true, Remaining(deadline, forever));
    if (ready < 0) return -1;
    if (ready == 0) return Fail(timeout == milliseconds::zero() ? kErrWouldBlock : kErrTimedOut);
    const int count = ::send(s, static_cast<const char*>(buffer), length, 0);
    if (count >= 0) return count;
    if (WSAGetLastError() == WSAEWOULDBLOCK) {
      if (timeout == milliseconds::zero()) return Fail(kErrWouldBlock);
      continue;
    }
    return FailSystem();
  }
}

int WaitReadable(TSocket socket, milliseconds timeout) { return WaitFor(Native(socket), false, timeout); }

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

int GetPeerName(TSocket socket, TSocketAddress& address) {
  sockaddr_storage storage{};
  int length = sizeof storage;
  if (::getpeername(Native(socket), reinterpret_cast<sockaddr*>(&storage), &length) != 0) return FailSystem();
  if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), static_cast<std::size_t>(length), address))
    return Fail(kErrFamilyNotSupported);
  return 0;
}

int GetSockName(TSocket socket, TSocketAddress& address) {
  sockaddr_storage storage{};
  int length = sizeof storage;
  if (::getsockname(Native(socket), reinterpret_cast<sockaddr*>(&storage), &length) != 0) return FailSystem();
  if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), static_cast<std::size_t>(length), address))
    return Fail(kErrFamilyNotSupported);
  return 0;
}

std::string AddressText(const TSocketAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (!::inet_ntop(address.V6 ? AF_INET6 : AF_INET, address.Bytes.data(), text, sizeof text)) return {};
  return text;
}

bool ParseIPv6(const std::string& text, TSocketAddress& address) {
  if (text.find(':') == std::string::npos || text.find('\0') != std::string::npos) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* list = nullptr;
  if (::getaddrinfo(text.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  const bool ok = list->ai_addr && FromSockaddr(list->ai_addr, list->ai_addrlen, address) && address.V6;
  ::freeaddrinfo(list);
  if (ok) address.Port = 0;
  return ok;
}

int LookupHost(const std::string& name, std::vector<std::uint32_t>& addresses, milliseconds timeout) {
  addresses.clear();
  std::vector<TSocketAddress> found;
  const int result = Lookup(name, AF_INET, found, timeout);
  for (const TSocketAddress& address : found)
    if (!address.V6) addresses.push_back(address.V4());
  return result;
}

int LookupHostAddresses(const std::string& name, std::vector<TSocketAddress>& addresses, milliseconds timeout) {
  return Lookup(name, AF_UNSPEC, addresses, timeout);
}

std::uint16_t HostToNet16(std::uint16_t value) { return htons(value); }
std::uint16_t NetToHost16(std::uint16_t value) { return ntohs(value); }
std::uint32_t HostToNet32(std::uint32_t value) { return htonl(value); }
std::uint32_t NetToHost32(std::uint32_t value) { return ntohl(value); }

}  // namespace sockets
