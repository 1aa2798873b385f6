// Blocking TCP and UDP sockets, IPv4 and IPv6, over POSIX or Winsock 2,
// reporting errors with the classic socket-library codes (10035 would block,
// 10061 refused...) that the network clients read back through LastError().
// Only what the clients use is here.
//
// Every wait is bounded by a time-out given with the call; a negative
// time-out waits without end. Waits in progress can be cancelled from any
// thread (CancelBlockingCall), which the exit step uses before shutting the
// library down.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sockets {

// A socket handle; kInvalidSocket when there is none.
using TSocket = std::int32_t;
constexpr TSocket kInvalidSocket = -1;

// The dotted-address parser's "none" value: all 32 bits set.
constexpr std::uint32_t kNoneAddress = 0xFFFFFFFFu;

constexpr std::uint16_t kFamilyInet = 2;

// The error codes, numbered as the socket library on the other platform
// numbers them, so that codes shown to the user mean the same there.
enum : int {
  kErrInterrupted = 10004,  // a blocking call was cancelled
  kErrBadHandle = 10009,
  kErrAccessDenied = 10013,
  kErrFault = 10014,
  kErrInvalidArgument = 10022,
  kErrTooManySockets = 10024,
  kErrWouldBlock = 10035,
  kErrInProgress = 10036,
  kErrAlready = 10037,
  kErrNotSocket = 10038,
  kErrMessageSize = 10040,
  kErrProtocolNotSupported = 10043,
  kErrOperationNotSupported = 10045,
  kErrFamilyNotSupported = 10047,
  kErrAddressInUse = 10048,
  kErrAddressNotAvailable = 10049,
  kErrNetworkDown = 10050,
  kErrNetworkUnreachable = 10051,
  kErrNetworkReset = 10052,
  kErrConnectionAborted = 10053,
  kErrConnectionReset = 10054,
  kErrNoBuffers = 10055,
  kErrAlreadyConnected = 10056,
  kErrNotConnected = 10057,
  kErrShutDown = 10058,
  kErrTimedOut = 10060,
  kErrConnectionRefused = 10061,
  kErrHostDown = 10064,
  kErrHostUnreachable = 10065,
  kErrSystemNotReady = 10091,
  kErrVersionNotSupported = 10092,
  kErrNotInitialised = 10093,
  kErrHostNotFound = 11001,
  kErrTryAgain = 11002,
  kErrNoRecovery = 11003,
  kErrNoData = 11004,
};

// An IPv4 socket address: port and address in network byte order.
struct TSockAddrIn {
  std::uint16_t Family = kFamilyInet;
  std::uint16_t Port = 0;
  std::uint32_t Address = 0;
};

// An IPv4 or IPv6 socket address. The port is in host byte order; an IPv4
// address is the first four bytes of Bytes, most significant first.
struct TSocketAddress {
  bool V6 = false;
  std::array<std::uint8_t, 16> Bytes{};
  std::uint16_t Port = 0;
  std::uint32_t ScopeId = 0;  // the interface of a link-local IPv6 address

  // From an IPv4 address in network byte order.
  static TSocketAddress FromV4(std::uint32_t address, std::uint16_t port = 0);
  // The IPv4 address in network byte order (meaningless for IPv6).
  std::uint32_t V4() const;
  bool operator==(const TSocketAddress&) const = default;
};

// The same host and port (the scope of an IPv6 address aside).
inline bool SameEndpoint(const TSocketAddress& a, const TSocketAddress& b) {
  return a.V6 == b.V6 && a.Bytes == b.Bytes && a.Port == b.Port;
}

// "10.0.0.5", or the IPv6 text "::1" (RFC 5952 form).
std::string AddressText(const TSocketAddress& address);
// An IPv6 address in its text form ("::1", "fe80::1%2"), without brackets;
// false for anything else.
bool ParseIPv6(const std::string& text, TSocketAddress& address);

// The code for an errno value; one without a counterpart counts as a failed
// network subsystem (kErrNetworkDown).
int ErrorFromErrno(int error_number);

// The last error of the calling thread, set by every call that fails and
// left alone by every call that succeeds.
int LastError();
void SetLastError(int code);

// Starts the library for the requested version (low byte major, high byte
// minor); returns 0 or an error code (kErrVersionNotSupported below 1.1).
// Starts and clean-ups are counted; until the first start, sockets cannot be
// created and names cannot be looked up (kErrNotInitialised).
int Startup(std::uint16_t version);
// 0, or -1 with kErrNotInitialised when the library was not started.
int Cleanup();
// True while some thread waits in a socket call.
bool IsBlocking();
// Ends every wait in progress with kErrInterrupted; 0, or -1 with
// kErrInvalidArgument when nothing was waiting.
int CancelBlockingCall();
// A cancel of one's own, for the waits of one piece of work (one
// comparison's threads) rather than of the whole process: the waits of
// every thread that holds a TCancelScope of it end with kErrInterrupted
// once Cancel is called, and those that start later end at once. Cancel
// may come from any thread; it cannot be taken back.
class TCanceller {
public:
  TCanceller();
  ~TCanceller();
  TCanceller(const TCanceller&) = delete;
  TCanceller& operator=(const TCanceller&) = delete;
  void Cancel();
  bool Cancelled() const;
  // What the waits watch: readable once cancelled; -1 when none could be
  // made (then only the flag tells, and a wait under way runs its course).
  int Descriptor() const;

private:
  struct TState;
  TState* state_;
};

// The calling thread's waits end when the canceller is cancelled, for the
// life of the scope (which must not outlive the canceller). Scopes nest:
// the inner one holds until it ends.
class TCancelScope {
public:
  explicit TCancelScope(const TCanceller& canceller);
  ~TCancelScope();
  TCancelScope(const TCancelScope&) = delete;
  TCancelScope& operator=(const TCancelScope&) = delete;

private:
  const TCanceller* outer_;
};
// True when the canceller of the calling thread's scope was cancelled.
bool ThreadCancelled();

// A descriptor that ends every wait with kErrInterrupted while it is
// readable, and makes a wait that starts meanwhile end at once; -1 for none.
// The tray program gives it the read end of its signal pipe, so a signal to
// end cuts a fetch short although the waiting thread runs no event loop.
// The descriptor stays the caller's: nothing here reads or closes it. On
// Windows it is a socket (a loopback one the caller makes readable).
void SetCancelDescriptor(int fd);

constexpr std::chrono::milliseconds kWaitForever{-1};

// The wait left until `deadline`, whole milliseconds rounded up (so a wait
// never ends just before it), zero once it has passed.
std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline);

// A TCP stream socket of the IPv4 family, or kInvalidSocket.
TSocket NewStreamSocket();
// A TCP stream socket or a UDP datagram socket of either family, or
// kInvalidSocket.
TSocket NewStreamSocket(bool v6);
TSocket NewDatagramSocket(bool v6);
// 0, or -1 on failure.
int CloseSocket(TSocket socket);

// A socket closed when it goes out of scope.
class TOwnedSocket {
public:
  explicit TOwnedSocket(TSocket socket) : socket_(socket) {}
  ~TOwnedSocket() {
    if (socket_ != kInvalidSocket) CloseSocket(socket_);
  }
  TOwnedSocket(const TOwnedSocket&) = delete;
  TOwnedSocket& operator=(const TOwnedSocket&) = delete;
  TSocket Get() const { return socket_; }

private:
  TSocket socket_;
};
// Connects within the time-out (kErrTimedOut when it passes); 0 or -1.
int Connect(TSocket socket, const TSockAddrIn& address, std::chrono::milliseconds timeout);
// The same for an address of either family. A datagram socket is only
// bound to its peer: the system then drops datagrams from anywhere else,
// and a refusal (an ICMP port unreachable) comes back from the next receive.
int Connect(TSocket socket, const TSocketAddress& address, std::chrono::milliseconds timeout);
// Starts a connect of a socket of this layer's (they are all non-blocking)
// and returns at once: 0 when it is through already, else -1 with
// kErrInProgress while it goes on (the socket turns writable when it ends;
// ConnectResult then says how) or the error that ended it.
int StartConnect(TSocket socket, const TSocketAddress& address);
// How the connect of a socket that turned writable ended: 0, or -1 with its
// error.
int ConnectResult(TSocket socket);
// What the socket has now, without waiting: the count, 0 for the peer's
// close, -1 with kErrWouldBlock when nothing has come, or with the error.
int ReceiveNow(TSocket socket, void* buffer, int length);
int ReceiveFromNow(TSocket socket, void* buffer, int length, TSocketAddress& from);
// Sends what the socket takes now: the count, or -1 (kErrWouldBlock when it
// takes nothing now).
int SendNow(TSocket socket, const void* buffer, int length);

// Sockets waited on together, on one thread: as one wait of the layer, so a
// cancel (CancelBlockingCall, the cancel descriptor, the thread's
// TCancelScope) ends it as it ends any other wait.
class TPollSet {
public:
  TPollSet();
  ~TPollSet();
  TPollSet(const TPollSet&) = delete;
  TPollSet& operator=(const TPollSet&) = delete;
  // False when the system gave none (no handle to spare).
  bool IsOpen() const;
  // Watches the socket for reading and for writing (a connect that ended
  // counts as writable, a failure or hang-up as both), replacing what it
  // watched before; 0, or -1 on failure.
  int Watch(TSocket socket, bool read, bool write);
  // Just before the socket is closed, and only then.
  void Forget(TSocket socket);
  struct TEvent {
    TSocket Socket = kInvalidSocket;
    bool Readable = false;
    bool Writable = false;
  };
  // Waits for a watched socket to be ready, for Notify, or for the time-out
  // (negative: without end): the number of events put into `events` (0 for
  // a time-out or a Notify; at most kMostEvents, and more may be waiting
  // then), or -1 (kErrInterrupted for a cancel).
  static constexpr int kMostEvents = 64;
  int Wait(std::vector<TEvent>& events, std::chrono::milliseconds timeout);
  // From any thread: the wait under way, or the next one, ends early.
  void Notify();

private:
  struct TState;
  TState* state_;
};

// How many sockets a piece of work may hold at once and leave the process
// what it needs besides (its files, its display, a save at the close): what
// the handle limit leaves beyond the handles open now and a reserve, at
// least 1.
std::size_t HandleBudget();

// Receives up to `length` bytes: the count, 0 when the peer has closed, -1 on
// failure. Waits at most `timeout` for data: kErrTimedOut when it passes, or
// kErrWouldBlock for a zero time-out and nothing to read.
int Receive(TSocket socket, void* buffer, int length, std::chrono::milliseconds timeout);
// Receives one datagram (or a stream's bytes) and says where it came from;
// waits as Receive does.
int ReceiveFrom(TSocket socket, void* buffer, int length, TSocketAddress& from, std::chrono::milliseconds timeout);
// Sends in one call what the socket takes within the time-out; the count or -1.
// A closed peer is an error, never a signal.
int Send(TSocket socket, const void* buffer, int length, std::chrono::milliseconds timeout);
// Waits until the socket has data or the peer's close to read: 1, 0 when
// the time-out passes, -1 on failure.
int WaitReadable(TSocket socket, std::chrono::milliseconds timeout);
// Sends a stream's small writes at once instead of holding one back until
// the peer acknowledges the last (Nagle): a request and answer protocol
// would otherwise wait out the peer's delayed acknowledgement. 0 or -1.
int SetNoDelay(TSocket socket);
// The connected peer's address; 0, or -1 (kErrNotConnected when there is none).
int GetPeerName(TSocket socket, TSockAddrIn& address);
int GetPeerName(TSocket socket, TSocketAddress& address);
// The socket's own address; 0 or -1.
int GetSockName(TSocket socket, TSocketAddress& address);

// An address in dotted notation (a.b.c.d, or the shorter a.b.c, a.b, a; parts
// decimal, octal with 0, hexadecimal with 0x) in network byte order, or
// kNoneAddress.
std::uint32_t InetAddr(const std::string& text);

// Looks a host name up (IPv4 only); fills `addresses` in network byte order
// and returns 0, or returns an error code (also the last error). The lookup
// gives up after `timeout` (kErrTimedOut).
int LookupHost(const std::string& name, std::vector<std::uint32_t>& addresses, std::chrono::milliseconds timeout);

// Looks a host name up for IPv4 and IPv6 addresses, in the order the
// system prefers them, each once; ports 0. Returns 0 or an error code as
// LookupHost does.
int LookupHostAddresses(const std::string& name, std::vector<TSocketAddress>& addresses,
                        std::chrono::milliseconds timeout);

// The same lookup on the calling thread, which it holds until the resolver
// answers: for callers that bound the wait themselves (a thread of their
// own that they stop waiting for).
int LookupHostAddressesHere(const std::string& name, std::vector<TSocketAddress>& addresses);

std::uint16_t HostToNet16(std::uint16_t value);
std::uint16_t NetToHost16(std::uint16_t value);
std::uint32_t HostToNet32(std::uint32_t value);
std::uint32_t NetToHost32(std::uint32_t value);

}  // namespace sockets
