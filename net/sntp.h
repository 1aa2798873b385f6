// The SNTP client T_Sntp (SNTP version 4 of RFC 4330, on the NTPv4 packet
// of RFC 5905), beside the Time Protocol client T_Time: one 48-byte request
// over UDP, a reply checked before use, the clock offset and the round-trip
// delay from the four timestamps of the exchange.
//
// The packet codec (the Ntp* and Sntp* functions) is a pure function of
// bytes; T_Sntp adds the socket, the tries and the deadline.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "net/tcpip.h"
#include "platform/sockets.h"
#include "platform/sysutils.h"

// A 64-bit NTP timestamp: seconds since the era's start and 2^-32 fractions.
struct TNtpTimestamp {
  std::uint32_t Seconds = 0;
  std::uint32_t Fraction = 0;
  bool IsZero() const { return Seconds == 0 && Fraction == 0; }
  bool operator==(const TNtpTimestamp&) const = default;
};

constexpr std::size_t kNtpPacketSize = 48;
constexpr std::uint8_t kNtpModeClient = 3;
constexpr std::uint8_t kNtpModeServer = 4;

// The 48-byte header in its fields.
struct TNtpPacket {
  std::uint8_t Leap = 0;     // 2 bits; 3 is "clock not synchronised"
  std::uint8_t Version = 4;  // 3 bits
  std::uint8_t Mode = kNtpModeClient;
  std::uint8_t Stratum = 0;  // 0 a kiss-o'-death, 1..15 synchronised, 16 not
  std::int8_t Poll = 0;
  std::int8_t Precision = 0;
  std::uint32_t RootDelay = 0;
  std::uint32_t RootDispersion = 0;
  std::array<std::uint8_t, 4> ReferenceId{};  // a stratum-0 reply's kiss code
  TNtpTimestamp Reference, Originate, Receive, Transmit;
  bool operator==(const TNtpPacket&) const = default;
};

// The packet as the wire carries it, big-endian.
std::array<std::uint8_t, kNtpPacketSize> EncodeNtpPacket(const TNtpPacket& packet);
// The header of a datagram: false if it has fewer than 48 bytes. What
// follows the header (extension fields, a key and digest) is not read.
bool DecodeNtpPacket(const std::uint8_t* data, std::size_t size, TNtpPacket& packet);

// A client request: leap 0, version 4, mode 3, every other field zero but
// the transmit timestamp, which the reply must echo as its originate.
TNtpPacket SntpRequest(TNtpTimestamp transmit);

// What makes a reply unusable: Text follows "from host X: ", empty for a
// sound reply. Checked in this order: mode 4, version 3 or 4, stratum 1..15
// (0 is a kiss-o'-death, Kiss set, see SntpKissCode), leap not 3, a transmit
// timestamp, a receive timestamp, the receive not later than the transmit.
// The originate is the caller's to compare.
struct TSntpFault {
  std::string Text;
  bool Kiss = false;  // the server's own word: go away or ask less often
};
TSntpFault SntpReplyFault(const TNtpPacket& reply);
// The kiss code of a stratum-0 reply ("RATE", "DENY"), its four bytes as
// ASCII, anything unprintable as '?'.
std::string SntpKissCode(const TNtpPacket& reply);

// A timestamp as nanoseconds since 1970-01-01 00:00:00 UTC, by RFC 4330's
// rule for the 32-bit seconds: with the top bit set they count from
// 1900-01-01 (1968..2036), with it clear from 2036-02-07 06:28:16 (2036..2104).
std::int64_t NtpToUnixNanoseconds(TNtpTimestamp timestamp);
// The reverse, for instants from 1968-01-20 03:14:08 to 2104-02-26 09:42:23
// (others wrap); fractions to the nearest 2^-32 s, so converting back gives
// the same nanoseconds. Fractions go to the nearest nanosecond of their
// own second.
TNtpTimestamp UnixNanosecondsToNtp(std::int64_t unix_ns);

// t1 the request left, t2 the server received it, t3 the server sent the
// reply, t4 the reply arrived; t1 and t4 by the client's clock.
struct TSntpMeasure {
  std::int64_t OffsetNs;  // ((t2 - t1) + (t3 - t4)) / 2: server minus client
  std::int64_t DelayNs;   // (t4 - t1) - (t3 - t2): the round trip on the wire
};
TSntpMeasure SntpOffsetAndDelay(std::int64_t t1, std::int64_t t2, std::int64_t t3, std::int64_t t4);

// Two clocks read to a system tick can make a short round trip look a
// little negative; anything below this is a lie about the timestamps.
constexpr std::int64_t kSntpDelaySlackNs = 16000000;
// What makes a measured round trip impossible, as a text to follow "from
// host X: ", or empty: below -kSntpDelaySlackNs, or longer than the
// time-out the whole exchange had.
std::string SntpRoundTripFault(std::int64_t delay_ns, std::chrono::milliseconds timeout);

// The checks a reply to a request sent at t1 (client's clock) and come
// at t4 must pass before its measure is used: SntpReplyFault (a kiss-o'-
// death is an ESntpKissOfDeath), then SntpRoundTripFault; every other fault
// an ETcpIpError naming `host` and the check.
TSntpMeasure CheckSntpAnswer(const std::string& host, const TNtpPacket& reply, std::int64_t t1, std::int64_t t4,
                             std::chrono::milliseconds timeout);

// A server's kiss-o'-death: it tells the client to go away (DENY, RSTR) or
// to ask less often (RATE).
class ESntpKissOfDeath : public ETcpIpError {
public:
  ESntpKissOfDeath(const std::string& host, std::string code);
  std::string Code;
};

class T_Sntp {
public:
  std::string Hostname;  // a host name, a dotted IPv4 or an IPv6 address ("::1", "[::1]")
  std::uint16_t Port = 123;
  // The deadline of a whole Fetch: lookup, every address, every try.
  std::chrono::milliseconds Timeout = kDefaultTimeout;
  // Requests sent to one address before going on to the next; each waits
  // its share of the time left.
  int Tries = 3;
  // The clock that the offset is measured against, as nanoseconds since
  // 1970 UTC; the system's clock when unset.
  std::function<std::int64_t()> Clock;

  // The last successful Fetch.
  TNtpPacket Reply;
  std::int64_t OriginateNs = 0;  // t1
  std::int64_t ArrivalNs = 0;    // t4
  std::int64_t OffsetNs = 0;
  std::int64_t DelayNs = 0;
  sockets::TSocketAddress PeerAddress;  // where the reply came from
  // The server's transmit timestamp as a universal TDateTime.
  TDateTime ServerTime = 0;

  // Sends the request to each address of Hostname in turn, up to Tries
  // times each, and takes the first reply from the address and port asked
  // that echoes a request sent. That reply is the server's answer: a fault
  // of it (SntpReplyFault, SntpRoundTripFault) is an ETcpIpError at once,
  // a kiss-o'-death an ESntpKissOfDeath. ETcpIpError when no answer comes
  // within Timeout (saying what came instead), ESocketError when no socket
  // opens. The results keep their values on a failure.
  void Fetch();
};
