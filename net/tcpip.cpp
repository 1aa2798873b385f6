/*
 * Opens a TCP connection to a named host, reads from it until it ends, and interprets the
 * four-byte reply of the Time Protocol. A Fetch first creates a TExchange, whose deadline
 * WaitLimit applies to the lookup, each connect and each receive; Connect then tries the resolved
 * addresses until one leaves an open socket. ReceiveChunk records how the reading stopped in Ended
 * and receive_error_: AtEnd stops the loops on the first, and T_Time::Fetch uses the second to
 * tell a close from a failure. TTimeProtocolReply collects the bytes and decides whether they make
 * a time.
 */
#include "net/tcpip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/timezone.h"

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Overwrites from Position on and appends what does not fit: with 4 bytes held, Position 2 and 5
// to write, 2 are replaced and 3 added, leaving size and Position at 7. The data must not lie in
// this stream's own buffer, which may move as it grows.
void TMemoryStream::Write(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Position is public and may lie past the end. The gap is filled with zeros, and the subtraction
  // below cannot wrap.
  if (Position > bytes_.size()) bytes_.resize(Position);
  const std::size_t overlap = std::min(count, bytes_.size() - Position);
  if (overlap > 0) std::memcpy(bytes_.data() + Position, bytes, overlap);
  bytes_.insert(bytes_.end(), bytes + overlap, bytes + count);
  Position += count;
}

std::size_t TMemoryStream::Read(void* data, std::size_t count) {
  // Also covers a Position past the end, where the unsigned subtraction below would wrap to a huge
  // count.
  if (Position >= bytes_.size()) return 0;
  const std::size_t n = std::min(count, bytes_.size() - Position);
  std::memcpy(data, bytes_.data() + Position, n);
  Position += n;
  return n;
}

// Fetch passes kReceiveBufferSize as the room in this buffer, so the two sizes must stay equal.
T_TcpIp::T_TcpIp() : ReceiveBuffer(kReceiveBufferSize) {}

T_TcpIp::~T_TcpIp() {
  // Disconnect traces the close, so the callback is dropped first and the owner is not called from
  // a dying object. The qualified call below names the version that runs here, since derived parts
  // are already gone.
  OnTrace = nullptr;
  if (Socket != sockets::kInvalidSocket) T_TcpIp::Disconnect();
}

void T_TcpIp::Trace(const std::string& text, std::uint8_t level) {
  if (OnTrace) OnTrace(text, level);
}

// With a Timeout of 10 s and 3 s left of the exchange this gives 3 s; outside an exchange no
// deadline is set and the full Timeout applies.
milliseconds T_TcpIp::WaitLimit() const {
  return deadline_ ? std::min(sockets::TimeLeft(*deadline_), Timeout) : Timeout;
}

std::string TimeoutText(milliseconds timeout) {
  return MillisecondsAsSeconds(timeout.count(), TDecimals::Needed) + " s";
}

// The member's name hides the free function, hence the leading "::".
std::string T_TcpIp::TimeoutText() const { return ::TimeoutText(Timeout); }

ETcpIpError ReceiveTimedOutError(const std::string& host, const std::string& timeout_text) {
  return ETcpIpError("Timed out after " + timeout_text + " waiting for data from host " + host);
}

ETcpIpError T_TcpIp::ReceiveTimedOut() const { return ReceiveTimedOutError(Hostname, TimeoutText()); }

T_TcpIp::TExchange::TExchange(T_TcpIp& client) : client_(client) {
  client_.deadline_ = steady_clock::now() + client_.Timeout;
}

// Runs on exceptions too, so a later single call gets its full Timeout again. Exchanges must not
// be nested: the end of the inner one would clear the deadline of the outer.
T_TcpIp::TExchange::~TExchange() { client_.deadline_.reset(); }

// WaitForNotification loops until DataArrived is set here, so an override must still set it for
// kEventRead. An LParam of 1 sets it, 0xFFFF0001 does not.
void T_TcpIp::HandleMessage(TMessage& message) {
  if (message.Msg != kSocketMessage) return;
  const auto lparam = static_cast<std::uint32_t>(message.LParam);
  if ((lparam >> 16) == 0xFFFF) return;
  if ((lparam & 0xFFFF) == kEventRead) DataArrived = true;
}

void T_TcpIp::OpenSocket(sockets::TSocket& socket, std::uint16_t port, std::uint32_t address) {
  CloseSocketHandle(socket);
  socket = NewSocket();
  // Without a socket there is nothing to connect, and the creation's own
  // error is the one to report.
  if (socket == sockets::kInvalidSocket) return;
  ConnectSocket(socket, port, address);
}

void T_TcpIp::Fetch() {
  // Created before Connect so that the lookup and connecting count against the same deadline as
  // the reading.
  TExchange exchange(*this);
  Connect();
  Received.Clear();
  while (!AtEnd(Socket)) {
    int count = 0;
    ReceiveChunk(Socket, ReceiveBuffer.data(), count, kReceiveBufferSize);
    // ReceiveChunk returns without data only after setting Ended, so the loop condition then stops
    // the reading.
    if (count <= 0) continue;
    // Checked before the write, so Received never grows beyond MaxReceived; exactly that many
    // bytes are accepted.
    if (Received.Size() + static_cast<std::size_t>(count) > MaxReceived)
      throw ETcpIpError("Host " + Hostname + " sent more than " + std::to_string(MaxReceived) + " bytes");
    Received.Write(ReceiveBuffer.data(), static_cast<std::size_t>(count));
  }
  Received.Position = 0;
}

void T_TcpIp::SendLine(const std::string& text) {
  SendText(Socket, text + "\r\n");
  Trace(text, 0);
}

void T_TcpIp::Connect() {
  if (Connected) Disconnect();
  int lookup_error = 0;
  const std::vector<sockets::TSocketAddress> addresses = ResolveHostAddresses(Hostname, WaitLimit(), &lookup_error);
  if (addresses.empty()) {
    Address = kNoAddress;
    throw EResolveError(Hostname, lookup_error);
  }
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    PeerAddress = addresses[i];
    PeerAddress.Port = Port;
    // ConnectSocket divides the wait by this count. With three addresses and 9 s left, the first
    // gets 3 s; if it uses them up, the second gets half of the remaining 6 s and the last
    // whatever is left.
    addresses_left_ = addresses.size() - i;
    if (!PeerAddress.V6) {
      Address = PeerAddress.V4();
      OpenSocket(Socket, Port, Address);
    } else {
      // OpenSocket takes a 32-bit address and so cannot carry IPv6; the same close, create and
      // connect steps are done here instead.
      Address = kNoAddress;
      CloseSocketHandle(Socket);
      Socket = sockets::NewStreamSocket(true);
      if (Socket != sockets::kInvalidSocket) ConnectSocket(Socket, PeerAddress);
    }
    if (Socket != sockets::kInvalidSocket) break;
  }
  // Back to 1, so that a ConnectSocket called outside this loop gets the whole wait.
  addresses_left_ = 1;
  if (Socket == sockets::kInvalidSocket) throw ESocketError(static_cast<std::uint16_t>(sockets::LastError()));
  // An earlier reading leaves this set, and AtEnd would then end the new one before its first
  // receive.
  Ended = false;
  Connected = true;
}

void T_TcpIp::Disconnect() {
  CloseSocketHandle(Socket);
  Socket = sockets::kInvalidSocket;
  Connected = false;
}

// Ended comes first, so the system is not asked about the peer once a receive has seen the end.
bool T_TcpIp::AtEnd(sockets::TSocket socket) { return Ended || PeerState(socket) != 2; }

void T_TcpIp::CloseSocketHandle(sockets::TSocket& socket) {
  if (socket == sockets::kInvalidSocket) return;
  sockets::CloseSocket(socket);
  // Traced before the handle is overwritten, while its number is still known. Resetting the
  // caller's variable makes a second close do nothing.
  Trace("Closed socket ID " + std::to_string(socket), 2);
  socket = sockets::kInvalidSocket;
}

sockets::TSocket T_TcpIp::NewSocket() { return sockets::NewStreamSocket(); }

void T_TcpIp::ConnectSocket(sockets::TSocket& socket, std::uint16_t port, std::uint32_t address) {
  ConnectSocket(socket, sockets::TSocketAddress::FromV4(address, port));
}

// On failure the caller's socket becomes kInvalidSocket, which sends Connect on to the next
// address. A port of 50000 is traced as -15536.
void T_TcpIp::ConnectSocket(sockets::TSocket& socket, const sockets::TSocketAddress& address) {
  // Traces show the port as a signed 16-bit number.
  const std::string port_text = std::to_string(static_cast<std::int16_t>(address.Port));
  const std::string host_text = sockets::AddressText(address);
  // One address that does not answer must leave time for the others.
  const milliseconds wait = WaitLimit() / static_cast<milliseconds::rep>(std::max<std::size_t>(addresses_left_, 1));
  if (sockets::Connect(socket, address, wait) == 0) {
    Trace("Opened output socket " + port_text + " to host " + host_text + " successfully; ID " + std::to_string(socket),
          2);
    return;
  }
  if (sockets::LastError() == sockets::kErrWouldBlock) return;
  CloseSocketHandle(socket);
  Trace("Failed to open output socket " + port_text + " to host " + host_text, 2);
}

// Asks the system for the peer's address and reads no data, so a normal close is noticed by
// ReceiveChunk rather than here. AtEnd takes every state but 2 as the end.
int T_TcpIp::PeerState(sockets::TSocket socket) {
  if (socket == sockets::kInvalidSocket) return 0;
  sockets::TSockAddrIn peer;
  if (sockets::GetPeerName(socket, peer) == 0) return 2;
  return sockets::LastError() == sockets::kErrNotConnected ? 1 : 3;
}

void T_TcpIp::WaitForNotification(sockets::TSocket socket) {
  // Without a window to receive the system's notifications, the waiting mode
  // watches the socket itself and hands what it sees to HandleMessage.
  DataArrived = false;
  while (!DataArrived) {
    // The limit is worked out afresh on each pass, so repeated waits within an exchange still end
    // at its deadline.
    const int ready = sockets::WaitReadable(socket, WaitLimit());
    if (ready == 0) throw ReceiveTimedOut();
    if (ready < 0) return;  // the receive that follows reports the failure
    TMessage message;
    message.Msg = kSocketMessage;
    message.WParam = static_cast<std::uintptr_t>(socket);
    message.LParam = kEventRead;
    HandleMessage(message);
  }
}

// With a null buffer the bytes are received and dropped, and only their count reaches the caller.
void T_TcpIp::ReceiveChunk(sockets::TSocket socket, void* buffer, int& count, int size) {
  std::unique_ptr<std::uint8_t[]> own;
  if (buffer == nullptr) {
    own = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size > 0 ? size : 1));
    buffer = own.get();
  }
  do {
    // The waiting mode polls with no wait and leaves the waiting to WaitForNotification; otherwise
    // the receive itself waits, and a result of "would block" means that its time is up.
    const milliseconds wait = WaitForData ? milliseconds::zero() : WaitLimit();
    count = sockets::Receive(socket, buffer, size, wait);
    if (count <= 0) {
      // 0 is the peer's close; only a failed receive has an error to read.
      const int error = count == 0 ? 0 : sockets::LastError();
      // With the deadline used up, a receive that would block has timed out.
      if (error == sockets::kErrTimedOut || (error == sockets::kErrWouldBlock && !WaitForData)) throw ReceiveTimedOut();
      if (error == sockets::kErrWouldBlock && WaitForData) WaitForNotification(socket);
      // Would-block is the one error that goes round the loop again. A close gives Ended with
      // receive_error_ 0, a reset gives Ended with its code; a successful receive changes neither.
      Ended = error != sockets::kErrWouldBlock;
      receive_error_ = error;
    } else {
      Trace("Received " + std::to_string(count) + " bytes on socket ID " + std::to_string(socket), 2);
    }
  } while (!Ended && count <= 0);
}

void T_TcpIp::SendBuffer(sockets::TSocket socket, const void* bytes, int length) {
  if (sockets::Send(socket, bytes, length, WaitLimit()) == -1) return;
  Trace("Sent " + std::to_string(length) + " bytes on socket ID " + std::to_string(socket), 2);
}

// The length is passed along, so zero bytes in the text are sent too; it must fit in an int.
void T_TcpIp::SendText(sockets::TSocket socket, const std::string& text) {
  SendBuffer(socket, text.data(), static_cast<int>(text.size()));
}

// Each byte is widened before its shift, as a plain byte would become a signed int and 0x80 or
// more would reach the sign bit. 83 AA 7E 80 gives 2208988800.
std::uint32_t TimeProtocolSeconds(const std::array<std::uint8_t, 4>& reply) {
  return static_cast<std::uint32_t>(reply[0]) << 24 | static_cast<std::uint32_t>(reply[1]) << 16 |
         static_cast<std::uint32_t>(reply[2]) << 8 | static_cast<std::uint32_t>(reply[3]);
}

TDateTime TimeProtocolToDateTime(std::uint32_t seconds) {
  constexpr std::uint64_t kEra = std::uint64_t{1} << 32;
  // A count of 2208988800 has its top bit set and is used as it is: 25567 days, plus 2, is 25569,
  // or 1970-01-01.
  const std::uint64_t since_1900 = (seconds & 0x80000000u) ? seconds : kEra + seconds;
  // EncodeDate(1900, 1, 1) is day 2; divided, whole days stay exact.
  return 2.0 + static_cast<double>(since_1900) / 86400.0;
}

void TTimeProtocolReply::Received(const std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Tested before each store, which keeps the index inside the four-byte array however the bytes
    // are split between calls.
    if (length_ == bytes_.size()) throw ETcpIpError("Wrong reply from host " + host_ + ": more than 4 bytes");
    bytes_[length_++] = data[i];
  }
}

TDateTime TTimeProtocolReply::Ended(bool closed, int error) const {
  // Only the server's own close ends a good reply; a reset may come after
  // any byte.
  if (!closed) {
    const std::string code = error != 0 ? " (" + std::to_string(error) + ")" : "";
    throw ETcpIpError("Connection to host " + host_ + " failed after " + std::to_string(length_) + " of 4 bytes" +
                      code);
  }
  // Received has already refused a fifth byte, so this catches replies that are too short,
  // including a close with no bytes at all.
  if (length_ != bytes_.size())
    throw ETcpIpError("Wrong reply from host " + host_ + ": " + std::to_string(length_) + " bytes instead of 4");
  const std::uint32_t count = TimeProtocolSeconds(bytes_);
  // What a server sends before its own clock is set; as a count it would
  // read as 2036-02-07 06:28:16, a time no build date check can refuse.
  if (count == 0) throw ETcpIpError("No time from host " + host_ + ": a count of 0 (its clock is not set)");
  return TimeProtocolToDateTime(count);
}

// Returns the error instead of raising it, so the caller chooses when to throw.
ETcpIpError TTimeProtocolReply::TimedOut(const std::string& timeout_text) const {
  // A time read now would be stale by the time the close comes.
  if (length_ == bytes_.size())
    return ETcpIpError("Host " + host_ + " sent the time but did not close the connection within " + timeout_text);
  return ReceiveTimedOutError(host_, timeout_text);
}

// One hour east of Greenwich the bias is -60, and subtracting -60 / 1440 moves the time 1/24 day
// later.
TDateTime UniversalToLocal(TDateTime universal) {
  // The bias is minutes to add to local time to get UTC: east of Greenwich
  // it is negative and the local time later.
  return universal - TimeZoneBias() / 1440.0;
}

// Port belongs to the base class, so it is assigned in the body; the owner may still change it
// before Fetch.
T_Time::T_Time() { Port = 37; }

void T_Time::Fetch() {
  TExchange exchange(*this);
  Connect();
  TTimeProtocolReply reply(Hostname);
  // A successful receive does not clear this, so a code left by an earlier Fetch would make a good
  // close look like a failure.
  receive_error_ = 0;
  // A reset may be seen by the receive or by the peer check.
  bool closed = false;
  while (!AtEnd(Socket)) {
    std::uint8_t byte = 0;
    int count = 0;
    try {
      ReceiveChunk(Socket, &byte, count, 1);
    } catch (const ETcpIpError&) {
      // With fewer than four bytes the original error already says what happened; with all four,
      // TimedOut says that only the close was missing.
      if (reply.Length() < 4) throw;
      throw reply.TimedOut(TimeoutText());
    }
    if (count != 1) {
      // Stays false when the peer check ends the loop instead of a receive, and reply.Ended then
      // reports a failed connection even after four bytes.
      closed = Ended && receive_error_ == 0;
      continue;
    }
    reply.Received(&byte, 1);
  }
  // Raises for every unusable reply before ServerTime is touched.
  const TDateTime time = reply.Ended(closed, receive_error_);
  ServerTime = TimeMode != tzUTC ? UniversalToLocal(time) : time;
}
