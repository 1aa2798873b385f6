#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sockets.h"

namespace sockets {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

thread_local int t_last_error = 0;
std::atomic<int> g_started{0};

// Waits in progress and the pipe that wakes them when they are cancelled.
// Constant-initialised and trivially destructible, so it is usable from the
// static constructors and destructors of other files in any order.
struct TWaits {
  std::mutex mutex;
  int waiting = 0;
  bool cancelled = false;
  int wake_read = -1;
  int wake_write = -1;
};
constinit TWaits g_waits;
std::atomic<int> g_cancel_fd{-1};

int Fail(int code) {
  t_last_error = code;
  return -1;
}

int FailErrno() { return Fail(ErrorFromErrno(errno)); }

// Waits until `events` are ready on fd: 1 ready, 0 the time-out passed, -1 an
// error or a cancel (last error set).
int WaitFor(int fd, short events, milliseconds timeout) {
  int cancel_fd = -1;
  {
    std::lock_guard lock(g_waits.mutex);
    if (g_waits.wake_read < 0) {
      int fds[2];
      if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_waits.wake_read = fds[0];
        g_waits.wake_write = fds[1];
      }
    }
    ++g_waits.waiting;
    cancel_fd = g_waits.wake_read;
  }
  struct TLeave {
    ~TLeave() {
      std::lock_guard lock(g_waits.mutex);
      if (--g_waits.waiting == 0 && g_waits.cancelled) {
        char drain[16];
        while (read(g_waits.wake_read, drain, sizeof drain) > 0) {
        }
        g_waits.cancelled = false;
      }
    }
  } leave;

  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    int wait_ms = -1;
    if (!forever) {
      const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count();
      wait_ms = left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
    // The wait itself, the cancel pipe and the outside descriptor, the
    // last two only where there are.
    pollfd fds[3] = {{fd, events, 0}, {-1, POLLIN, 0}, {g_cancel_fd.load(), POLLIN, 0}};
    if (cancel_fd >= 0) fds[1].fd = cancel_fd;
    const int n = poll(fds, 3, wait_ms);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailErrno();
    }
    if ((fds[1].revents | fds[2].revents) & (POLLIN | POLLHUP)) return Fail(kErrInterrupted);
    if (n == 0) {
      if (wait_ms == 0 || steady_clock::now() >= deadline) return 0;
      continue;
    }
    if (fds[0].revents & POLLNVAL) return Fail(kErrNotSocket);
    return 1;
  }
}

milliseconds Remaining(steady_clock::time_point deadline, bool forever) {
  if (forever) return kWaitForever;
  const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
  return left < milliseconds::zero() ? milliseconds::zero() : left;
}

int ErrorFromLookup(int gai_error, int saved_errno) {
  switch (gai_error) {
    case EAI_NONAME:
      return kErrHostNotFound;
    case EAI_AGAIN:
      return kErrTryAgain;
    case EAI_FAIL:
      return kErrNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA:
      return kErrNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
      return kErrNoData;
#endif
    case EAI_MEMORY:
      return kErrNoBuffers;
    case EAI_SYSTEM:
      return ErrorFromErrno(saved_errno);
    default:
      return kErrNoRecovery;
  }
}

// One name lookup, shared by the caller and the thread that runs it, so the
// caller can give up at its time-out and the thread still finishes safely.
struct TLookup {
  std::string name;
  int family = AF_INET;
  std::mutex mutex;
  bool done = false;
  int result = kErrNoRecovery;
  std::vector<TSocketAddress> addresses;
  int wake_read = -1;
  int wake_write = -1;
  ~TLookup() {
    if (wake_read >= 0) close(wake_read);
    if (wake_write >= 0) close(wake_write);
  }
};

bool FromSockaddr(const sockaddr* sa, socklen_t length, TSocketAddress& address) {
  address = TSocketAddress();
  if (sa->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    const auto* sin = reinterpret_cast<const sockaddr_in*>(sa);
    address = TSocketAddress::FromV4(sin->sin_addr.s_addr, ntohs(sin->sin_port));
    return true;
  }
  if (sa->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(sa);
    address.V6 = true;
    std::memcpy(address.Bytes.data(), &sin6->sin6_addr, 16);
    address.Port = ntohs(sin6->sin6_port);
    address.ScopeId = sin6->sin6_scope_id;
    return true;
  }
  return false;
}

socklen_t ToSockaddr(const TSocketAddress& address, sockaddr_storage& storage) {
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

void RunLookup(TLookup& job) {
  addrinfo hints{};
  hints.ai_family = job.family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int gai = getaddrinfo(job.name.c_str(), nullptr, &hints, &list);
  const int saved_errno = errno;
  std::vector<TSocketAddress> found;
  int result = 0;
  if (gai != 0) {
    result = ErrorFromLookup(gai, saved_errno);
  } else {
    for (const addrinfo* a = list; a; a = a->ai_next) {
      TSocketAddress address;
      if (a->ai_addr && FromSockaddr(a->ai_addr, a->ai_addrlen, address) &&
          std::find(found.begin(), found.end(), address) == found.end())
        found.push_back(address);
    }
    freeaddrinfo(list);
    if (found.empty()) result = kErrNoData;
  }
  std::lock_guard lock(job.mutex);
  job.result = result;
  job.addresses = std::move(found);
  job.done = true;
  if (job.wake_write >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(job.wake_write, &byte, 1);
  }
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
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    job->wake_read = fds[0];
    job->wake_write = fds[1];
  }
  bool on_thread = false;
  if (job->wake_read >= 0) {
    try {
      std::thread([job] { RunLookup(*job); }).detach();
      on_thread = true;
    } catch (const std::system_error&) {
    }
  }
  if (!on_thread) {
    RunLookup(*job);  // no thread to spare: look up here, without a time-out
  } else {
    const int ready = WaitFor(job->wake_read, POLLIN, timeout);
    if (ready <= 0) {
      const int code = ready == 0 ? kErrTimedOut : t_last_error;
      t_last_error = code;
      return code;
    }
  }
  std::lock_guard lock(job->mutex);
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

}  // namespace

int LastError() { return t_last_error; }
void SetLastError(int code) { t_last_error = code; }

int Startup(std::uint16_t version) {
  const int major = version & 0xFF;
  const int minor = version >> 8;
  if (major < 1 || (major == 1 && minor < 1)) return kErrVersionNotSupported;
  g_started.fetch_add(1);
  return 0;
}

int Cleanup() {
  int count = g_started.load();
  while (count > 0 && !g_started.compare_exchange_weak(count, count - 1)) {
  }
  return count > 0 ? 0 : Fail(kErrNotInitialised);
}

bool IsBlocking() {
  std::lock_guard lock(g_waits.mutex);
  return g_waits.waiting > 0;
}

int CancelBlockingCall() {
  std::lock_guard lock(g_waits.mutex);
  if (g_waits.waiting == 0 || g_waits.wake_write < 0) return Fail(kErrInvalidArgument);
  if (!g_waits.cancelled) {
    const char byte = 1;
    if (write(g_waits.wake_write, &byte, 1) != 1) return FailErrno();
    g_waits.cancelled = true;
  }
  return 0;
}

void SetCancelDescriptor(int fd) { g_cancel_fd.store(fd); }

TSocket NewStreamSocket() {
  if (g_started.load() == 0) return Fail(kErrNotInitialised);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? FailErrno() : fd;
}

TSocket NewStreamSocket(bool v6) {
  if (g_started.load() == 0) return Fail(kErrNotInitialised);
  const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? FailErrno() : fd;
}

TSocket NewDatagramSocket(bool v6) {
  if (g_started.load() == 0) return Fail(kErrNotInitialised);
  const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? FailErrno() : fd;
}

int CloseSocket(TSocket socket) { return close(socket) == 0 ? 0 : FailErrno(); }

int Connect(TSocket socket, const TSockAddrIn& address, milliseconds timeout) {
  // Only the IPv4 family is spelled this way.
  if (address.Family != kFamilyInet) return Fail(kErrFamilyNotSupported);
  return Connect(socket, TSocketAddress::FromV4(address.Address, ntohs(address.Port)), timeout);
}

int Connect(TSocket socket, const TSocketAddress& address, milliseconds timeout) {
  sockaddr_storage storage;
  const socklen_t size = ToSockaddr(address, storage);
  const int flags = fcntl(socket, F_GETFL);
  if (flags < 0) return FailErrno();
  if (fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return FailErrno();
  struct TRestore {
    int fd, flags;
    ~TRestore() { fcntl(fd, F_SETFL, flags); }
  } restore{socket, flags};

  if (connect(socket, reinterpret_cast<const sockaddr*>(&storage), size) == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) return FailErrno();
  const int ready = WaitFor(socket, POLLOUT, timeout);
  if (ready < 0) return -1;
  if (ready == 0) return Fail(kErrTimedOut);
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return FailErrno();
  return error == 0 ? 0 : Fail(ErrorFromErrno(error));
}

int Receive(TSocket socket, void* buffer, int length, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    const int ready = WaitFor(socket, POLLIN, Remaining(deadline, forever));
    if (ready < 0) return -1;
    if (ready == 0) return Fail(timeout == milliseconds::zero() ? kErrWouldBlock : kErrTimedOut);
    const ssize_t count = recv(socket, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT);
    if (count >= 0) return static_cast<int>(count);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      if (timeout == milliseconds::zero()) return Fail(kErrWouldBlock);
      continue;  // woken without data after all
    }
    return FailErrno();
  }
}

int ReceiveFrom(TSocket socket, void* buffer, int length, TSocketAddress& from, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    const int ready = WaitFor(socket, POLLIN, Remaining(deadline, forever));
    if (ready < 0) return -1;
    if (ready == 0) return Fail(timeout == milliseconds::zero() ? kErrWouldBlock : kErrTimedOut);
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    const ssize_t count = recvfrom(socket, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&storage), &size);
    if (count >= 0) {
      if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), size, from)) from = TSocketAddress();
      return static_cast<int>(count);
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      if (timeout == milliseconds::zero()) return Fail(kErrWouldBlock);
      continue;
    }
    return FailErrno();
  }
}

int Send(TSocket socket, const void* buffer, int length, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    const int ready = WaitFor(socket, POLLOUT, Remaining(deadline, forever));
    if (ready < 0) return -1;
    if (ready == 0) return Fail(timeout == milliseconds::zero() ? kErrWouldBlock : kErrTimedOut);
    const ssize_t count = send(socket, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count >= 0) return static_cast<int>(count);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      if (timeout == milliseconds::zero()) return Fail(kErrWouldBlock);
      continue;
    }
    return FailErrno();
  }
}

int WaitReadable(TSocket socket, milliseconds timeout) { return WaitFor(socket, POLLIN, timeout); }

int GetPeerName(TSocket socket, TSockAddrIn& address) {
  sockaddr_in sin{};
  socklen_t length = sizeof sin;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&sin), &length) < 0) return FailErrno();
  address.Family = sin.sin_family;
  address.Port = sin.sin_port;
  address.Address = sin.sin_addr.s_addr;
  return 0;
}

int GetPeerName(TSocket socket, TSocketAddress& address) {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&storage), &length) < 0) return FailErrno();
  if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), length, address)) return Fail(kErrFamilyNotSupported);
  return 0;
}

int GetSockName(TSocket socket, TSocketAddress& address) {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&storage), &length) < 0) return FailErrno();
  if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), length, address)) return Fail(kErrFamilyNotSupported);
  return 0;
}

std::string AddressText(const TSocketAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (!inet_ntop(address.V6 ? AF_INET6 : AF_INET, address.Bytes.data(), text, sizeof text)) return {};
  return text;
}

bool ParseIPv6(const std::string& text, TSocketAddress& address) {
  if (text.find(':') == std::string::npos || text.find('\0') != std::string::npos) return false;
  // A scope ("%eth0", "%2") goes through the resolver's numeric parser.
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* list = nullptr;
  if (getaddrinfo(text.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  const bool ok = list->ai_addr && FromSockaddr(list->ai_addr, list->ai_addrlen, address) && address.V6;
  freeaddrinfo(list);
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
