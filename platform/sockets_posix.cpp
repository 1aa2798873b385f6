/*
 * Does the blocking by polling: sockets are created non-blocking, and a call with a time-out waits
 * in WaitFor, then tries the operation, going back to wait if the readiness proved false. Each
 * poll also watches the descriptors that can cancel it, so a cancel from another thread wakes it.
 * The calls ending in Now skip the wait and suit TPollSet, where one thread watches many sockets:
 * StartConnect, Watch for writing, Wait, then ConnectResult. Sockets can be created only after
 * Startup has raised the shared start count.
 */
#include <dirent.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/sockets.h"
#include "platform/sockets_detail.h"

namespace sockets {
namespace detail {

// A pipe, its read end non-blocking for the drain.
bool TWakeUp::IsOpen() const { return read >= 0; }

// Both fields are set only on success, so a failed Open leaves the wake-up as it was.
// Close-on-exec keeps a started program from inheriting the pipe.
bool TWakeUp::Open() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  read = fds[0];
  write = fds[1];
  return true;
}

// Resetting both ends to -1 makes a second Close do nothing, and keeps a handle number the system
// has since reused from being closed by mistake.
void TWakeUp::Close() {
  if (read >= 0) close(read);
  if (write >= 0) close(write);
  read = write = -1;
}

// The write end is non-blocking too, so a full pipe gives false at once instead of holding the
// caller.
bool TWakeUp::Signal() const {
  const char byte = 1;
  return ::write(write, &byte, 1) == 1;
}

// Ends when read fails for want of data; on a blocking pipe the last round would hang.
void TWakeUp::Drain() const {
  char drain[16];
  while (::read(read, drain, sizeof drain) > 0) {
  }
}

int TWakeUp::Descriptor() const { return read; }

namespace {

// Gives poll its time-out: -1 for no end, otherwise the milliseconds left, rounded up. With 0.3 ms
// left it gives 1; rounding down to 0 would make the callers spin until the deadline. A wait too
// long for an int is cut to INT_MAX, and the callers' loops wait again for the rest.
int WaitMs(bool forever, steady_clock::time_point deadline) {
  if (forever) return -1;
  const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count();
  return left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// What ends a wait besides its own descriptors: the layer's cancel pipe,
// the outside descriptor, the thread's own canceller, the last two only
// where there are.
constexpr int kCancels = 3;
// Fills kCancels entries, so the caller's array must have that many left. poll skips a negative
// descriptor and clears its revents, so an absent source needs no special case.
void PutCancels(pollfd* fds, const TWaitScope& scope) {
  fds[0] = {scope.Wake().IsOpen() ? scope.Wake().read : -1, POLLIN, 0};
  fds[1] = {g_cancel_fd.load(), POLLIN, 0};
  fds[2] = {ThreadCancelDescriptor(), POLLIN, 0};
}
// A hang-up counts as a cancel, so closing the write end of an outside pipe ends waits too. The
// final flag check catches a canceller that has no descriptor to watch.
bool Cancelled(const pollfd* fds) {
  for (int i = 0; i < kCancels; ++i)
    if (fds[i].revents & (POLLIN | POLLHUP)) return true;
  return ThreadCancelled();
}

// Waits until `events` are ready on fd: 1 ready, 0 the time-out passed, -1 an
// error or a cancel (last error set).
int WaitFor(int fd, short events, milliseconds timeout) {
  const TWaitScope scope;
  const bool forever = timeout < milliseconds::zero();
  // Fixed once before the loop, so that interruptions by signals do not lengthen the wait.
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    const int wait_ms = WaitMs(forever, deadline);
    // The wait itself, then what cancels it.
    pollfd fds[1 + kCancels] = {{fd, events, 0}};
    PutCancels(fds + 1, scope);
    const int n = poll(fds, 1 + kCancels, wait_ms);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailSystem();
    }
    // Checked before the time-out and the socket, so a cancel wins even when data is ready or the
    // time-out was zero.
    if (Cancelled(fds + 1)) return Fail(kErrInterrupted);
    if (n == 0) {
      // An early return of poll, as after a wait cut to INT_MAX, goes round again; a zero wait has
      // had its one look.
      if (wait_ms == 0 || steady_clock::now() >= deadline) return 0;
      continue;
    }
    // POLLERR and POLLHUP count as ready: the call that follows then collects the actual error or
    // the peer's close.
    if (fds[0].revents & POLLNVAL) return Fail(kErrNotSocket);
    return 1;
  }
}

// saved_errno matters only for EAI_SYSTEM, where the resolver leaves the cause in errno.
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

// A non-blocking call's failure that only says to wait again.
bool NotReady() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

// Failures return -1, which is also kInvalidSocket, so no translation is needed.
TSocket NewSocket(int family, int type) {
  if (g_started.load() == 0) return Fail(kErrNotInitialised);
  // Non-blocking, as on the other platform: the waits do the blocking,
  // bounded and cancellable, and every call passes MSG_DONTWAIT besides.
  const int fd = socket(family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  return fd < 0 ? FailSystem() : fd;
}

}  // namespace

int WaitSocket(TSocket socket, bool write, milliseconds timeout) {
  return WaitFor(socket, write ? POLLOUT : POLLIN, timeout);
}

int WaitWake(const TWakeUp& wake, milliseconds timeout) { return WaitFor(wake.read, POLLIN, timeout); }

// Holds the thread until getaddrinfo answers; no time-out or cancel reaches it here. On failure
// `found` is left alone.
int Resolve(const std::string& name, int family, std::vector<TSocketAddress>& found) {
  addrinfo hints{};
  hints.ai_family = family;
  // Without a socket type the resolver would list each address once for every type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int gai = getaddrinfo(name.c_str(), nullptr, &hints, &list);
  const int saved_errno = errno;
  if (gai != 0) return ErrorFromLookup(gai, saved_errno);
  found = AddressesOf(list);
  freeaddrinfo(list);
  return 0;
}

}  // namespace detail

using namespace detail;

// POSIX needs no library start, so only the count changes. A refused version is not counted and
// needs no Cleanup.
int Startup(std::uint16_t version) {
  if (!VersionSupported(version)) return kErrVersionNotSupported;
  g_started.fetch_add(1);
  return 0;
}

int Cleanup() { return TakeStart() > 0 ? 0 : Fail(kErrNotInitialised); }

int CancelBlockingCall() {
  std::lock_guard lock(g_waits.lock);
  if (g_waits.waiting == 0 || !g_waits.wake.IsOpen()) return Fail(kErrInvalidArgument);
  // The waits poll the pipe without reading it, so one byte wakes them all; the flag keeps
  // repeated cancels from adding more.
  if (!g_waits.cancelled) {
    if (!g_waits.wake.Signal()) return FailSystem();
    g_waits.cancelled = true;
  }
  return 0;
}

TSocket NewStreamSocket(bool v6) { return NewSocket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM); }

TSocket NewDatagramSocket(bool v6) { return NewSocket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM); }

int CloseSocket(TSocket socket) { return close(socket) == 0 ? 0 : FailSystem(); }

int Connect(TSocket socket, const TSocketAddress& address, milliseconds timeout) {
  sockaddr_storage storage;
  const socklen_t size = ToSockaddr(address, storage);
  const int flags = fcntl(socket, F_GETFL);
  if (flags < 0) return FailSystem();
  if (fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return FailSystem();
  // Puts the caller's flags back on every way out from here, errors and time-outs included.
  struct TRestore {
    int fd, flags;
    ~TRestore() { fcntl(fd, F_SETFL, flags); }
  } restore{socket, flags};

  if (connect(socket, reinterpret_cast<const sockaddr*>(&storage), size) == 0) return 0;
  // An interrupted connect goes on in the kernel, so it is waited for like one in progress rather
  // than started again.
  if (errno != EINPROGRESS && errno != EINTR) return FailSystem();
  const int ready = WaitFor(socket, POLLOUT, timeout);
  if (ready < 0) return -1;
  // The attempt itself is not stopped by the time-out; the socket stays the caller's to close.
  if (ready == 0) return Fail(kErrTimedOut);
  // Writable only means that the connect ended; SO_ERROR says whether it succeeded.
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return FailSystem();
  return error == 0 ? 0 : Fail(ErrorFromErrno(error));
}

int Receive(TSocket socket, void* buffer, int length, milliseconds timeout) {
  // A negative length would turn into a huge size_t in the call below.
  if (length < 0) return Fail(kErrInvalidArgument);
  return WhenReady(socket, false, timeout, [&] {
    const ssize_t count = recv(socket, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT);
    if (count >= 0) return static_cast<int>(count);
    return NotReady() ? kNotReady : FailSystem();  // woken without data after all
  });
}

int ReceiveFrom(TSocket socket, void* buffer, int length, TSocketAddress& from, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  return WhenReady(socket, false, timeout, [&] {
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    const ssize_t count = recvfrom(socket, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&storage), &size);
    if (count >= 0) {
      // A source that cannot be converted resets `from`, so the caller does not take an older
      // address for this one.
      if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), size, from)) from = TSocketAddress();
      return static_cast<int>(count);
    }
    return NotReady() ? kNotReady : FailSystem();
  });
}

int Send(TSocket socket, const void* buffer, int length, milliseconds timeout) {
  if (length < 0) return Fail(kErrInvalidArgument);
  return WhenReady(socket, true, timeout, [&] {
    // MSG_NOSIGNAL turns the SIGPIPE of a closed peer into an error. The count may be less than
    // `length`; sending the rest is up to the caller.
    const ssize_t count = send(socket, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count >= 0) return static_cast<int>(count);
    return NotReady() ? kNotReady : FailSystem();
  });
}

int StartConnect(TSocket socket, const TSocketAddress& address) {
  sockaddr_storage storage;
  const socklen_t size = ToSockaddr(address, storage);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&storage), size) == 0) return 0;
  // After EINTR the connect carries on, so it is reported as in progress.
  return errno == EINTR ? Fail(kErrInProgress) : FailSystem();
}

// Call it once, after the socket turned writable: reading SO_ERROR clears it, and a connect still
// under way shows 0 as well.
int ConnectResult(TSocket socket) {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return FailSystem();
  return error == 0 ? 0 : Fail(ErrorFromErrno(error));
}

int ReceiveNow(TSocket socket, void* buffer, int length) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const ssize_t count = recv(socket, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT);
  return count >= 0 ? static_cast<int>(count) : FailSystem();
}

int ReceiveFromNow(TSocket socket, void* buffer, int length, TSocketAddress& from) {
  if (length < 0) return Fail(kErrInvalidArgument);
  sockaddr_storage storage{};
  socklen_t size = sizeof storage;
  const ssize_t count = recvfrom(socket, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&storage), &size);
  if (count < 0) return FailSystem();
  if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), size, from)) from = TSocketAddress();
  return static_cast<int>(count);
}

int SendNow(TSocket socket, const void* buffer, int length) {
  if (length < 0) return Fail(kErrInvalidArgument);
  const ssize_t count = send(socket, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
  return count >= 0 ? static_cast<int>(count) : FailSystem();
}

// An epoll set, itself waited on by poll beside what cancels a wait and the
// set's own wake-up: the sockets' readiness comes from the kernel's list,
// at a cost that does not grow with the number watched.
struct TPollSet::TState {
  int epoll = -1;
  TWakeUp notify;
  // Kept between calls to spare an allocation, so only one thread at a time may be in Wait.
  std::vector<epoll_event> ready;
};

TPollSet::TPollSet() : state_(new TState) {
  state_->epoll = epoll_create1(EPOLL_CLOEXEC);
  // Without its wake-up the set is given up whole, so the epoll handle alone tells whether it is
  // open.
  if (state_->epoll >= 0 && !state_->notify.Open()) {
    close(state_->epoll);
    state_->epoll = -1;
  }
}

TPollSet::~TPollSet() {
  if (state_->epoll >= 0) close(state_->epoll);
  state_->notify.Close();
  delete state_;
}

bool TPollSet::IsOpen() const { return state_->epoll >= 0; }

// Adds first and modifies if the socket is already there. The watch is level-triggered, so data
// left unread is reported again by the next Wait. Errors and hang-ups are reported even when
// neither direction is asked for.
int TPollSet::Watch(TSocket socket, bool read, bool write) {
  epoll_event event{};
  event.events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
  event.data.fd = socket;
  if (epoll_ctl(state_->epoll, EPOLL_CTL_ADD, socket, &event) == 0) return 0;
  if (errno == EEXIST && epoll_ctl(state_->epoll, EPOLL_CTL_MOD, socket, &event) == 0) return 0;
  return FailSystem();
}

// The close that follows takes the socket out of the set: the layer never
// duplicates a socket's handle.
void TPollSet::Forget(TSocket) {}

// The byte stays in the pipe until a Wait drains it, so a Notify sent between waits is not lost. A
// failed write to a full pipe does no harm, as the pipe is readable already.
void TPollSet::Notify() { state_->notify.Signal(); }

int TPollSet::Wait(std::vector<TEvent>& events, milliseconds timeout) {
  events.clear();
  // poll would skip the -1 and sit out the whole time-out.
  if (state_->epoll < 0) return Fail(kErrTooManySockets);
  const TWaitScope scope;
  const bool forever = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (forever ? milliseconds::zero() : timeout);
  for (;;) {
    pollfd fds[2 + kCancels] = {{state_->epoll, POLLIN, 0}, {state_->notify.read, POLLIN, 0}};
    PutCancels(fds + 2, scope);
    const int n = poll(fds, 2 + kCancels, WaitMs(forever, deadline));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailSystem();
    }
    // Returns before the drain, so a Notify that came with the cancel is kept for the next Wait.
    if (Cancelled(fds + 2)) return Fail(kErrInterrupted);
    const bool notified = (fds[1].revents & POLLIN) != 0;
    if (notified) state_->notify.Drain();
    if (fds[0].revents & POLLIN) {
      state_->ready.resize(kMostEvents);
      // Zero time-out, as poll has done the waiting. An interrupted call gives -1, and the loop
      // below then runs no rounds.
      const int count = epoll_wait(state_->epoll, state_->ready.data(), static_cast<int>(state_->ready.size()), 0);
      if (count < 0 && errno != EINTR) return FailSystem();
      for (int i = 0; i < count; ++i) {
        const std::uint32_t e = state_->ready[static_cast<std::size_t>(i)].events;
        // Reported as both readable and writable, so whichever operation the owner is waiting to
        // do runs and meets the error.
        const bool failed = (e & (EPOLLERR | EPOLLHUP)) != 0;
        events.push_back({state_->ready[static_cast<std::size_t>(i)].data.fd, failed || (e & EPOLLIN) != 0,
                          failed || (e & EPOLLOUT) != 0});
      }
      // Events take precedence over a Notify drained in the same round, which the caller then
      // cannot tell from the result.
      if (!events.empty()) return static_cast<int>(events.size());
    }
    if (notified || (!forever && steady_clock::now() >= deadline)) return 0;
  }
}

// For example, a limit of 1024 with 20 handles open keeps a reserve of 64 and gives 940.
std::size_t HandleBudget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
  // An unlimited process is reckoned at 1048576 handles, which keeps the arithmetic finite.
  const rlim_t soft = limit.rlim_cur == RLIM_INFINITY ? rlim_t{1} << 20 : limit.rlim_cur;
  // The handles open now; the directory's own handle among them.
  rlim_t open = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++open;
    closedir(dir);
  } else {
    // An assumed count for when the directory cannot be read.
    open = 64;
  }
  const rlim_t reserve = std::max<rlim_t>(64, soft / 16);
  // Compared before subtracting because rlim_t is unsigned: a limit of 128 with 70 open and 64
  // reserved would wrap to a huge number instead of giving 1.
  if (soft <= open + reserve) return 1;
  // Beyond this many at once the local ports and the kernel's buffers, not
  // handles, run short.
  return static_cast<std::size_t>(std::min<rlim_t>(soft - open - reserve, 16384));
}

int SetNoDelay(TSocket socket) {
  const int on = 1;
  return ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 ? 0 : FailSystem();
}

int GetPeerName(TSocket socket, TSockAddrIn& address) {
  sockaddr_in sin{};
  socklen_t length = sizeof sin;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&sin), &length) < 0) return FailSystem();
  address.Family = sin.sin_family;
  // Copied without swapping, since TSockAddrIn holds port and address in network byte order.
  address.Port = sin.sin_port;
  address.Address = sin.sin_addr.s_addr;
  return 0;
}

}  // namespace sockets
