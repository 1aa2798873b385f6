// What both halves of the socket layer share: addresses and their text,
// the last error, the bookkeeping of waits and the name lookup.
#include "platform/sockets.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/sockets_detail.h"

namespace sockets {

// Rounds up, so 0.2 ms left becomes 1 ms and a wait does not end just before its deadline. A
// deadline already past gives zero, not a negative time.
std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline) {
  using std::chrono::milliseconds;
  const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
  return left < milliseconds::zero() ? milliseconds::zero() : left;
}

namespace detail {

// One per thread, so a failure on one thread does not overwrite the code another is about to read.
thread_local int t_last_error = 0;
std::atomic<int> g_started{0};
// Constant-initialised and trivially destructible, so it is usable from the
// static constructors and destructors of other files in any order.
constinit TWaits g_waits;
std::atomic<TSocket> g_cancel_fd{-1};
thread_local const TCanceller* t_canceller = nullptr;

int ThreadCancelDescriptor() { return t_canceller ? t_canceller->Descriptor() : -1; }

// Call it straight after the failing call, since another system call in between may replace the
// error it reads.
int FailSystem() {
#ifdef _WIN32
  return Fail(WSAGetLastError());
#else
  return Fail(ErrorFromErrno(errno));
#endif
}

milliseconds Remaining(steady_clock::time_point deadline, bool no_deadline) {
  return no_deadline ? kWaitForever : TimeLeft(deadline);
}

// The major number is in the low byte and the minor in the high one: 0x0101 is 1.1 and accepted,
// 0x0001 is 1.0 and refused.
bool VersionSupported(std::uint16_t version) {
  const int major = version & 0xFF;
  const int minor = version >> 8;
  return !(major < 1 || (major == 1 && minor < 1));
}

// Takes one start back and returns the count from before: 2 leaves 1 and returns 2, so a result of
// 1 marks the last one. At 0 nothing changes. A failed exchange reloads count, so the test against
// 0 is made again with the new value.
int TakeStart() {
  int count = g_started.load();
  while (count > 0 && !g_started.compare_exchange_weak(count, count - 1)) {
  }
  return count;
}

// The shared wake-up is opened by the first wait that needs it. Opening, counting and taking it
// over happen under one lock, so the count agrees with the waits that hold it.
TWaitScope::TWaitScope() {
  std::lock_guard lock(g_waits.lock);
  if (!g_waits.wake.IsOpen()) g_waits.wake.Open();
  ++g_waits.waiting;
  wake_ = g_waits.wake;
}

TWaitScope::~TWaitScope() {
  std::lock_guard lock(g_waits.lock);
  // Only the last wait to leave drains the signal. Drained earlier, it would be lost to waits
  // still under way; left in place, it would end the next wait, which nobody cancelled.
  if (--g_waits.waiting == 0 && g_waits.cancelled) {
    if (g_waits.wake.IsOpen()) g_waits.wake.Drain();
    g_waits.cancelled = false;
  }
}

// Clears the address even when it then fails. A length too short for the family's structure is
// refused before any field is read. The port is turned to host order, while the address bytes stay
// in network order.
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

// Returns the size of the structure filled in, not of the whole storage, for the system call that
// takes the pair. The storage is zeroed first, so fields not set here are 0.
TSockLen ToSockaddr(const TSocketAddress& address, sockaddr_storage& storage) {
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

}  // namespace detail

using namespace detail;

namespace {

// One part of a dotted address: decimal, octal after a leading 0, hexadecimal
// after 0x. False for an empty part, a stray character or an overflow.
bool ParsePart(const std::string& text, std::size_t& pos, std::uint64_t& value) {
  // The prefix picks the base: "10" is 10, "010" is 8 and "0x10" is 16, while "08" fails because 8
  // is no octal digit. The leading 0 itself is not skipped, so a lone "0" still counts as a digit;
  // "0x" with nothing after it fails as empty.
  int base = 10;
  if (pos < text.size() && text[pos] == '0') {
    base = 8;
    if (pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
      base = 16;
      pos += 2;
    }
  }
  const std::size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] != '.') {
    const char c = text[pos];
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0 || digit >= base) return false;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Tested after each digit, so the value is below 2^32 before the next multiplication and
    // cannot wrap in 64 bits.
    if (value > 0xFFFFFFFFull) return false;
    ++pos;
  }
  return pos > start;
}

}  // namespace

int ErrorFromErrno(int error_number) {
  switch (error_number) {
    case 0:
      return 0;
    case EINTR:
      return kErrInterrupted;
    case EBADF:
      return kErrBadHandle;
    case EACCES:
    case EPERM:
      return kErrAccessDenied;
    case EFAULT:
      return kErrFault;
    case EINVAL:
      return kErrInvalidArgument;
    case EMFILE:
    case ENFILE:
      return kErrTooManySockets;
#if EWOULDBLOCK != EAGAIN
    // Where both names have the same value, a second case label for it would not compile.
    case EWOULDBLOCK:
#endif
    case EAGAIN:
      return kErrWouldBlock;
    case EINPROGRESS:
      return kErrInProgress;
    case EALREADY:
      return kErrAlready;
    case ENOTSOCK:
      return kErrNotSocket;
    case EMSGSIZE:
      return kErrMessageSize;
    case EPROTONOSUPPORT:
      return kErrProtocolNotSupported;
    case EOPNOTSUPP:
      return kErrOperationNotSupported;
    case EAFNOSUPPORT:
      return kErrFamilyNotSupported;
    case EADDRINUSE:
      return kErrAddressInUse;
    case EADDRNOTAVAIL:
      return kErrAddressNotAvailable;
    case ENETDOWN:
      return kErrNetworkDown;
    case ENETUNREACH:
      return kErrNetworkUnreachable;
    case ENETRESET:
      return kErrNetworkReset;
    case ECONNABORTED:
      return kErrConnectionAborted;
    case ECONNRESET:
      return kErrConnectionReset;
    case ENOBUFS:
    case ENOMEM:
      return kErrNoBuffers;
    case EISCONN:
      return kErrAlreadyConnected;
    case ENOTCONN:
      return kErrNotConnected;
    case EPIPE:
#ifdef ESHUTDOWN
    case ESHUTDOWN:
#endif
      return kErrShutDown;
    case ETIMEDOUT:
      return kErrTimedOut;
    case ECONNREFUSED:
      return kErrConnectionRefused;
#ifdef EHOSTDOWN
    case EHOSTDOWN:
      return kErrHostDown;
#endif
    case EHOSTUNREACH:
      return kErrHostUnreachable;
    // A code without a match still comes out as an error, never as 0.
    default:
      return kErrNetworkDown;
  }
}

TSocketAddress TSocketAddress::FromV4(std::uint32_t address, std::uint16_t port) {
  TSocketAddress result;
  // The bytes are copied as they lie, so the address must come in network order; V4() hands it
  // back the same way.
  std::memcpy(result.Bytes.data(), &address, 4);
  result.Port = port;
  return result;
}

std::uint32_t TSocketAddress::V4() const {
  std::uint32_t address = 0;
  std::memcpy(&address, Bytes.data(), 4);
  return address;
}

std::uint32_t InetAddr(const std::string& text) {
  std::uint64_t parts[4] = {};
  int count = 0;
  std::size_t pos = 0;
  for (;;) {
    // ParsePart stops at a dot or at the end. A trailing dot therefore leads to an empty part and
    // a refusal, as does a fifth part.
    if (count == 4 || !ParsePart(text, pos, parts[count])) return kNoneAddress;
    ++count;
    if (pos == text.size()) break;
    ++pos;  // the '.'
  }
  // The last part fills the bytes the others leave: a, a.b (8.24), a.b.c
  // (8.8.16), a.b.c.d.
  std::uint64_t host = 0;
  for (int i = 0; i + 1 < count; ++i) {
    if (parts[i] > 0xFF) return kNoneAddress;
    host |= parts[i] << (24 - 8 * i);
  }
  // With "10.1.2" count is 3, so the last part has 32 - 16 = 16 bits and the result is 10.1.0.2. A
  // single part gets all 32 bits; the shift is still defined because the parts are 64 bits wide.
  const int last_bits = 32 - 8 * (count - 1);
  if (parts[count - 1] >> last_bits) return kNoneAddress;
  host |= parts[count - 1];
  return HostToNet32(static_cast<std::uint32_t>(host));
}

namespace {

// One name lookup, shared by the caller and the thread that runs it, so the
// caller can give up at its time-out and the thread still finishes safely.
struct TLookup {
  std::string name;
  int family = AF_INET;
  TLock lock;
  bool done = false;
  int result = kErrNoRecovery;
  std::vector<TSocketAddress> addresses;
  TWakeUp wake;
  // Runs when the last holder lets go, so the wake-up stays open while the lookup thread may still
  // signal it.
  ~TLookup() { wake.Close(); }
};

// Why a name is not even looked up: the library not started, an empty name
// or one with a NUL; 0 for a name to look up.
int LookupRefusal(const std::string& name) {
  if (g_started.load() == 0) return kErrNotInitialised;
  if (name.empty() || name.find('\0') != std::string::npos) return kErrHostNotFound;
  return 0;
}

// The resolver's answer, an empty one as no data.
int ResolveAll(const std::string& name, int family, std::vector<TSocketAddress>& found) {
  int result = Resolve(name, family, found);
  if (result == 0 && found.empty()) result = kErrNoData;
  return result;
}

// Resolves without the lock, which is held only to publish the answer. The fields are set before
// the signal, so a caller that wakes finds done true. The code travels in the job because
// t_last_error belongs to the lookup thread alone.
void RunLookup(TLookup& job) {
  std::vector<TSocketAddress> found;
  const int result = ResolveAll(job.name, job.family, found);
  std::lock_guard lock(job.lock);
  job.result = result;
  job.addresses = std::move(found);
  job.done = true;
  if (job.wake.IsOpen()) job.wake.Signal();
}

// Returns 0 or an error code, which is also left in t_last_error; the addresses are filled only on
// success. The resolver runs on a detached thread while the caller waits for its signal or the
// time-out.
int Lookup(const std::string& name, int family, std::vector<TSocketAddress>& addresses, milliseconds timeout) {
  addresses.clear();
  if (const int refusal = LookupRefusal(name); refusal != 0) {
    t_last_error = refusal;
    return refusal;
  }
  auto job = std::make_shared<TLookup>();
  job->name = name;
  job->family = family;
  job->wake.Open();
  bool on_thread = false;
  // Without a wake-up the caller could not be told of the end, so no thread is started.
  if (job->wake.IsOpen()) {
    try {
      // The thread holds its own share of the job, which outlives a caller that has timed out.
      std::thread([job] { RunLookup(*job); }).detach();
      on_thread = true;
    } catch (const std::system_error&) {
    }
  }
  if (!on_thread) {
    RunLookup(*job);  // no thread to spare: look up here, without a time-out
  } else {
    const int ready = WaitWake(job->wake, timeout);
    if (ready <= 0) {
      // 0 from the wait is the time-out; a negative result passes on this thread's last error.
      const int code = ready == 0 ? kErrTimedOut : t_last_error;
      t_last_error = code;
      return code;
    }
  }
  std::lock_guard lock(job->lock);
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

// The address getpeername or getsockname gives.
template <class TCall>
int NameOf(TSocket socket, TCall call, TSocketAddress& address) {
  sockaddr_storage storage{};
  TSockLen length = sizeof storage;
  if (call(Native(socket), reinterpret_cast<sockaddr*>(&storage), &length) != 0) return FailSystem();
  if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), static_cast<std::size_t>(length), address))
    return Fail(kErrFamilyNotSupported);
  return 0;
}

}  // namespace

struct TCanceller::TState {
  TWakeUp wake;
  std::atomic<bool> cancelled{false};
};

TCanceller::TCanceller() : state_(new TState) { state_->wake.Open(); }

TCanceller::~TCanceller() {
  state_->wake.Close();
  delete state_;
}

// The flag is set before the signal, so a wait that wakes already sees Cancelled() true. The
// exchange lets only the first call signal.
void TCanceller::Cancel() {
  // Never drained: every wait that starts later ends at once too.
  if (!state_->cancelled.exchange(true) && state_->wake.IsOpen()) state_->wake.Signal();
}

bool TCanceller::Cancelled() const { return state_->cancelled.load(); }

int TCanceller::Descriptor() const { return state_->wake.Descriptor(); }

// Remembers the canceller that was in force and puts it back at the end, so scopes can nest on a
// thread. Only the address is kept: the canceller must outlive the scope.
TCancelScope::TCancelScope(const TCanceller& canceller) : outer_(t_canceller) { t_canceller = &canceller; }

TCancelScope::~TCancelScope() { t_canceller = outer_; }

bool ThreadCancelled() { return t_canceller && t_canceller->Cancelled(); }

// Runs the resolver on the calling thread, so it lasts as long as the resolver takes and has no
// time-out. On failure the list is emptied, even if some addresses had been found.
int LookupHostAddressesHere(const std::string& name, std::vector<TSocketAddress>& addresses) {
  addresses.clear();
  int result = LookupRefusal(name);
  if (result == 0) result = ResolveAll(name, AF_UNSPEC, addresses);
  if (result != 0) {
    addresses.clear();
    t_last_error = result;
  }
  return result;
}

int LastError() { return t_last_error; }
void SetLastError(int code) { t_last_error = code; }

// Counts the waits of all threads, not just the caller's.
bool IsBlocking() {
  std::lock_guard lock(g_waits.lock);
  return g_waits.waiting > 0;
}

void SetCancelDescriptor(int fd) { g_cancel_fd.store(fd); }

TSocket NewStreamSocket() { return NewStreamSocket(false); }

int Connect(TSocket socket, const TSockAddrIn& address, milliseconds timeout) {
  // Only the IPv4 family is spelled this way.
  if (address.Family != kFamilyInet) return Fail(kErrFamilyNotSupported);
  // The address is passed on in network order as it is; only the port is converted, because
  // TSocketAddress holds it in host order.
  return Connect(socket, TSocketAddress::FromV4(address.Address, ntohs(address.Port)), timeout);
}

int WaitReadable(TSocket socket, milliseconds timeout) { return WaitSocket(socket, false, timeout); }

int GetPeerName(TSocket socket, TSocketAddress& address) { return NameOf(socket, ::getpeername, address); }

int GetSockName(TSocket socket, TSocketAddress& address) { return NameOf(socket, ::getsockname, address); }

// Gives an empty string on failure. The text has neither port nor scope.
std::string AddressText(const TSocketAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (!::inet_ntop(address.V6 ? AF_INET6 : AF_INET, address.Bytes.data(), text, sizeof text)) return {};
  return text;
}

bool ParseIPv6(const std::string& text, TSocketAddress& address) {
  // A host name or IPv4 address has no colon and is refused here. A NUL would cut the text short
  // at c_str(), so that only its beginning was checked.
  if (text.find(':') == std::string::npos || text.find('\0') != std::string::npos) return false;
  // A scope ("%eth0", "%2") goes through the resolver's numeric parser.
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  // Only numeric text is accepted, so no name is looked up over the network.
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
  // A failed lookup leaves found empty, so the caller then gets no addresses.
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
