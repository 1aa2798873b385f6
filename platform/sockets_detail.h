// What the two halves of the socket layer share inside: the last error, the
// start count, the bookkeeping of waits, the address conversions and the
// name lookup. Each half gives the few pieces declared at the end.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sockets.h"

namespace sockets::detail {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

#ifdef _WIN32
using TSockLen = int;

// A slim lock that needs no constructor, so the static start and exit steps
// of other files can use it in any order.
class TLock {
public:
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

// Socket handles fit the layer's 32 bits: the system keeps them below 2^32
// (32-bit and 64-bit processes share them) and far below 2^31 in practice.
inline SOCKET Native(TSocket socket) { return static_cast<SOCKET>(static_cast<std::intptr_t>(socket)); }
#else
using TSockLen = socklen_t;
using TLock = std::mutex;

inline int Native(TSocket socket) { return socket; }
#endif

extern thread_local int t_last_error;
extern std::atomic<int> g_started;

inline int Fail(int code) {
  t_last_error = code;
  return -1;
}

// Fails with the system's last socket error.
int FailSystem();

// The time left until `deadline`, never below zero; kWaitForever when there
// is none.
milliseconds Remaining(steady_clock::time_point deadline, bool no_deadline);

// True for a version the layer accepts: 1.1 and above.
bool VersionSupported(std::uint16_t version);
// Takes one start back; the count before it (0 or less: nothing to take).
int TakeStart();

// A wake-up: a descriptor that turns readable once it is signalled and stays
// so until drained. Trivially destructible, so it can live in a constant-
// initialised global; Close it where it is owned.
struct TWakeUp {
#ifdef _WIN32
  SOCKET socket = INVALID_SOCKET;  // a loopback datagram socket connected to itself
#else
  int read = -1;
  int write = -1;
#endif
  bool IsOpen() const;
  // False when it could not be made.
  bool Open();
  void Close();
  bool Signal() const;
  void Drain() const;
  // What a wait watches for it to turn readable; -1 when it is not open.
  int Descriptor() const;
};

// Waits in progress and the wake-up that ends them when they are cancelled.
struct TWaits {
  TLock lock;
  int waiting = 0;
  bool cancelled = false;
  TWakeUp wake;
};
extern constinit TWaits g_waits;
extern std::atomic<TSocket> g_cancel_fd;

// The canceller of the calling thread's TCancelScope, or none.
extern thread_local const TCanceller* t_canceller;
// Its descriptor, or -1.
int ThreadCancelDescriptor();

// Counts one wait while it lives and gives the wake-up that a cancel
// signals; the last wait to leave after a cancel drains it.
class TWaitScope {
public:
  TWaitScope();
  ~TWaitScope();
  TWaitScope(const TWaitScope&) = delete;
  TWaitScope& operator=(const TWaitScope&) = delete;
  const TWakeUp& Wake() const { return wake_; }

private:
  TWakeUp wake_;
};

bool FromSockaddr(const sockaddr* sa, std::size_t length, TSocketAddress& address);
TSockLen ToSockaddr(const TSocketAddress& address, sockaddr_storage& storage);

// The addresses of a lookup's list, each once.
template <class TInfo>
std::vector<TSocketAddress> AddressesOf(const TInfo* list) {
  std::vector<TSocketAddress> found;
  for (const TInfo* a = list; a; a = a->ai_next) {
    TSocketAddress address;
    if (a->ai_addr && FromSockaddr(a->ai_addr, static_cast<std::size_t>(a->ai_addrlen), address) &&
        std::find(found.begin(), found.end(), address) == found.end())
      found.push_back(address);
  }
  return found;
}

// Each half's own pieces.

// Waits until the socket is readable, or for `write` writable (or failed to
// connect): 1 ready, 0 the time-out passed, -1 an error or a cancel (last
// error set).
int WaitSocket(TSocket socket, bool write, milliseconds timeout);
// The same for a wake-up to turn readable.
int WaitWake(const TWakeUp& wake, milliseconds timeout);
// Resolves a name for a family (AF_INET or AF_UNSPEC): 0 with the addresses
// found, or an error code.
int Resolve(const std::string& name, int family, std::vector<TSocketAddress>& found);

// What an attempt of WhenReady gives when the socket was not ready after all.
constexpr int kNotReady = -2;

// Waits for the socket within the time-out and runs `attempt` (a count, -1
// with the last error set, or kNotReady) each time it is ready, until it
// gives more than that it was not. A zero time-out tries once: kErrWouldBlock
// when the socket was not ready.
template <class TAttempt>
int WhenReady(TSocket socket, bool write, milliseconds timeout, TAttempt attempt) {
  const bool no_deadline = timeout < milliseconds::zero();
  const auto deadline = steady_clock::now() + (no_deadline ? milliseconds::zero() : timeout);
  for (;;) {
    const int ready = WaitSocket(socket, write, Remaining(deadline, no_deadline));
    if (ready < 0) return -1;
    if (ready == 0) return Fail(timeout == milliseconds::zero() ? kErrWouldBlock : kErrTimedOut);
    const int result = attempt();
    if (result != kNotReady) return result;
    if (timeout == milliseconds::zero()) return Fail(kErrWouldBlock);
  }
}

}  // namespace sockets::detail
