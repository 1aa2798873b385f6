// The socket client T_TcpIp: one TCP connection to a named host and port,
// read until the server closes, lines sent on request, every step reported
// to an optional trace callback. T_Time, the Time Protocol client (RFC 868
// over TCP), derives from it.
//
// Every wait is bounded: connecting and each receive wait at most Timeout,
// and a whole Fetch (lookup, connect, reading) ends within Timeout too.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/ip_misc.h"
#include "platform/sockets.h"
#include "platform/sysutils.h"

class ETcpIpError : public Exception {
public:
  using Exception::Exception;
};

// A socket that could not be created or connected; ErrorCode is the sockets
// library's last error when it was raised (10061 refused, 10060 timed out...).
class ESocketError : public ETcpIpError {
public:
  explicit ESocketError(std::uint16_t error_code) : ETcpIpError("Error creating socket"), ErrorCode(error_code) {}
  std::uint16_t ErrorCode;
};

// A host whose addresses could not be found: "Couldn't resolve hostname "
// followed by the host; ErrorCode is the lookup's reason (11001 no such
// name, 11002 no answer from the name service, 10060 timed out, ...).
class EResolveError : public ETcpIpError {
public:
  EResolveError(const std::string& host, int error_code)
      : ETcpIpError("Couldn't resolve hostname " + host), ErrorCode(error_code) {}
  int ErrorCode;
};

// A growable byte buffer with a read position.
class TMemoryStream {
public:
  void Clear() {
    bytes_.clear();
    Position = 0;
  }
  void Write(const void* data, std::size_t count);
  std::size_t Read(void* data, std::size_t count);
  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::size_t Position = 0;

private:
  std::vector<std::uint8_t> bytes_;
};

// A socket notification as the waiting mode hands it to HandleMessage.
struct TMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;  // the socket
  std::intptr_t LParam = 0;   // low 16 bits the event, high 16 bits the error
  std::intptr_t Result = 0;
};
constexpr std::uint32_t kSocketMessage = 0x500;
constexpr std::uint16_t kEventRead = 1;

using TTraceEvent = std::function<void(const std::string& text, std::uint8_t level)>;

constexpr int kReceiveBufferSize = 32512;
constexpr std::chrono::milliseconds kDefaultTimeout{10000};

class T_TcpIp {
public:
  T_TcpIp();
  virtual ~T_TcpIp();
  T_TcpIp(const T_TcpIp&) = delete;
  T_TcpIp& operator=(const T_TcpIp&) = delete;

  sockets::TSocket Socket = sockets::kInvalidSocket;
  std::string Hostname;  // a host name or a dotted IPv4 address
  TTraceEvent OnTrace;   // unset unless the owner assigns it
  std::uint16_t Port = 0;
  std::uint32_t Address = kNoAddress;   // network byte order; kNoAddress for IPv6
  sockets::TSocketAddress PeerAddress;  // the address (either family) and port of the last connect
  bool Ended = false;                   // the peer closed or a receive failed
  bool DataArrived = false;             // a data notification came (waiting mode)
  TMemoryStream Received;               // what the generic Fetch read
  std::vector<std::uint8_t> ReceiveBuffer;
  bool WaitForData = false;  // the waiting mode of ReceiveChunk
  bool Connected = false;
  // The longest wait for connecting or for one receive, and the deadline of
  // a whole Fetch.
  std::chrono::milliseconds Timeout = kDefaultTimeout;
  // What the generic Fetch accepts before it gives up on an endless stream.
  std::size_t MaxReceived = 1 << 20;

  // Sets DataArrived for a data notification of the socket message.
  virtual void HandleMessage(TMessage& message);
  // Closes `socket` if open, then opens a new one connected to port and address.
  virtual void OpenSocket(sockets::TSocket& socket, std::uint16_t port, std::uint32_t address);
  // Connects and reads everything into Received, positioned at its start;
  // the connection stays open.
  virtual void Fetch();
  virtual void SendLine(const std::string& text);
  // Resolves Hostname and connects to Port, trying each of its IPv4 and IPv6
  // addresses in turn, each within its share of the time-out: ETcpIpError
  // when the name does not resolve, ESocketError when no connection opens.
  virtual void Connect();
  virtual void Disconnect();
  virtual bool AtEnd(sockets::TSocket socket);

  void CloseSocketHandle(sockets::TSocket& socket);
  sockets::TSocket NewSocket();
  void ConnectSocket(sockets::TSocket& socket, std::uint16_t port, std::uint32_t address);
  // The same for an address of either family (its port is used).
  void ConnectSocket(sockets::TSocket& socket, const sockets::TSocketAddress& address);
  // 0 no socket, 1 not connected, 2 connected, 3 failed.
  int PeerState(sockets::TSocket socket);
  // Receives up to `size` bytes (into a buffer of its own when `buffer` is
  // null) and sets count; a close or a receive error sets Ended. Waiting
  // longer than the time-out raises ETcpIpError.
  void ReceiveChunk(sockets::TSocket socket, void* buffer, int& count, int size);
  void SendBuffer(sockets::TSocket socket, const void* bytes, int length);
  void SendText(sockets::TSocket socket, const std::string& text);

protected:
  void Trace(const std::string& text, std::uint8_t level);
  // The wait allowed now: Timeout, cut to what is left of a Fetch's deadline.
  std::chrono::milliseconds WaitLimit() const;
  // Timeout as text for messages: "10 s", "0.25 s".
  std::string TimeoutText() const;
  // The error of a receive that waited out the time-out.
  ETcpIpError ReceiveTimedOut() const;

  // Holds the deadline of one exchange while it is alive.
  class TExchange {
  public:
    explicit TExchange(T_TcpIp& client);
    ~TExchange();
    TExchange(const TExchange&) = delete;
    TExchange& operator=(const TExchange&) = delete;

  private:
    T_TcpIp& client_;
  };

  std::optional<std::chrono::steady_clock::time_point> deadline_;
  int receive_error_ = 0;           // what ended the reading: 0 a close, else the error
  std::size_t addresses_left_ = 1;  // the addresses a connect still has to try

private:
  void WaitForNotification(sockets::TSocket socket);
};

// The Time Protocol's count of seconds, most significant byte first.
std::uint32_t TimeProtocolSeconds(const std::array<std::uint8_t, 4>& reply);
// The count as a universal TDateTime. A count with its top bit set counts
// from 1900-01-01 00:00:00 UTC, one with it clear from 2036-02-07 06:28:16
// UTC, when the 32-bit count wraps (RFC 4330): 1968-01-20 03:14:08 up to
// 2104-02-26 09:42:23.
TDateTime TimeProtocolToDateTime(std::uint32_t seconds);

// A time-out as the errors name it: "10 s", "0.25 s".
std::string TimeoutText(std::chrono::milliseconds timeout);
// The error of a receive that waited out the time-out (as TimeoutText).
ETcpIpError ReceiveTimedOutError(const std::string& host, const std::string& timeout_text);

// The Time Protocol's reply as it comes in: four bytes, then the server's
// close. T_Time and the exchange with many servers at once read it through
// this, so a reply passes the same checks wherever it is read.
class TTimeProtocolReply {
public:
  explicit TTimeProtocolReply(std::string host) : host_(std::move(host)) {}
  // Bytes as they come: ETcpIpError from a fifth byte on.
  void Received(const std::uint8_t* data, std::size_t count);
  std::size_t Length() const { return length_; }
  // The reading ended: by the server's close (`closed`), or by a failure
  // (`error` its code, 0 for none known). The count as a universal
  // TDateTime, or ETcpIpError for anything but four bytes and a close, and
  // for a count of 0.
  TDateTime Ended(bool closed, int error) const;
  // The error when the reply's deadline passed before its end.
  ETcpIpError TimedOut(const std::string& timeout_text) const;

private:
  std::string host_;
  std::array<std::uint8_t, 4> bytes_{};
  std::size_t length_ = 0;
};

enum t_timemode : std::uint8_t { tzUTC, tzLocal };

// A universal TDateTime as local time, by the bias of now.
TDateTime UniversalToLocal(TDateTime universal);

class T_Time : public T_TcpIp {
public:
  T_Time();

  TDateTime ServerTime = 0;  // the result of the last successful Fetch
  t_timemode TimeMode = tzUTC;

  // Connects to Hostname, reads the four bytes of the reply and sets
  // ServerTime (shifted to local time in tzLocal). Raises ETcpIpError or
  // ESocketError, and ETcpIpError for a reply that is not exactly four bytes
  // followed by the server's close; ServerTime keeps its value then.
  void Fetch() override;
};
