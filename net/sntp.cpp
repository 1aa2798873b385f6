/*
 * Builds and reads 48-byte NTP packets, converts their timestamps to and from Unix nanoseconds,
 * and turns one request-reply exchange into a clock offset and a delay. A reply goes through
 * CheckSntpAnswer: SntpReplyFault judges its fields, NtpToUnixNanoseconds converts its receive and
 * transmit timestamps, SntpOffsetAndDelay combines them with the client's two clock readings, and
 * SntpRoundTripFault judges the resulting delay. That order matters, since a zero timestamp would
 * otherwise convert to a valid-looking instant in 2036. T_Sntp::Fetch hands its settings to
 * RunTimeQueries as a single query and copies the outcome into its members only once no error is
 * left to raise.
 */
#include "net/sntp.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "net/timequeries.h"

using std::chrono::milliseconds;

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
// Seconds from 1900-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochIn1900 = 2208988800;

void Put32(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t Get32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) << 24 | static_cast<std::uint32_t>(in[1]) << 16 |
         static_cast<std::uint32_t>(in[2]) << 8 | static_cast<std::uint32_t>(in[3]);
}

void PutTimestamp(std::uint8_t* out, TNtpTimestamp t) {
  Put32(out, t.Seconds);
  Put32(out + 4, t.Fraction);
}

TNtpTimestamp GetTimestamp(const std::uint8_t* in) { return {Get32(in), Get32(in + 4)}; }

// Seconds since 1900 by RFC 4330's era rule (the top bit set: from 1900,
// clear: from 2036) and the fraction: timestamps in their order, to the last
// 2^-32 s.
std::pair<std::int64_t, std::uint32_t> Instant(TNtpTimestamp t) {
  // The sum is made in 64 bits so that instants after the 2036 wrap sort above those before it:
  // 0xFFFFFFFF stays 4294967295, while 0 becomes 4294967296.
  const std::int64_t seconds =
      (t.Seconds & 0x80000000u) ? std::int64_t{t.Seconds} : (std::int64_t{1} << 32) + t.Seconds;
  return {seconds, t.Fraction};
}

}  // namespace

std::array<std::uint8_t, kNtpPacketSize> EncodeNtpPacket(const TNtpPacket& packet) {
  std::array<std::uint8_t, kNtpPacketSize> bytes{};
  // The masks keep an oversized field from spilling into its neighbours. A request with leap 0,
  // version 4 and mode 3 gives 0 | 32 | 3 = 0x23.
  bytes[0] = static_cast<std::uint8_t>((packet.Leap & 3) << 6 | (packet.Version & 7) << 3 | (packet.Mode & 7));
  bytes[1] = packet.Stratum;
  bytes[2] = static_cast<std::uint8_t>(packet.Poll);
  bytes[3] = static_cast<std::uint8_t>(packet.Precision);
  Put32(&bytes[4], packet.RootDelay);
  Put32(&bytes[8], packet.RootDispersion);
  std::copy(packet.ReferenceId.begin(), packet.ReferenceId.end(), &bytes[12]);
  PutTimestamp(&bytes[16], packet.Reference);
  PutTimestamp(&bytes[24], packet.Originate);
  PutTimestamp(&bytes[32], packet.Receive);
  PutTimestamp(&bytes[40], packet.Transmit);
  return bytes;
}

bool DecodeNtpPacket(const std::uint8_t* data, std::size_t size, TNtpPacket& packet) {
  // This must precede every read, as the last field ends at byte 47. On false the caller's packet
  // keeps its old values.
  if (data == nullptr || size < kNtpPacketSize) return false;
  TNtpPacket p;
  p.Leap = static_cast<std::uint8_t>(data[0] >> 6);
  p.Version = static_cast<std::uint8_t>((data[0] >> 3) & 7);
  p.Mode = static_cast<std::uint8_t>(data[0] & 7);
  p.Stratum = data[1];
  p.Poll = static_cast<std::int8_t>(data[2]);
  p.Precision = static_cast<std::int8_t>(data[3]);
  p.RootDelay = Get32(&data[4]);
  p.RootDispersion = Get32(&data[8]);
  std::copy(&data[12], &data[16], p.ReferenceId.begin());
  p.Reference = GetTimestamp(&data[16]);
  p.Originate = GetTimestamp(&data[24]);
  p.Receive = GetTimestamp(&data[32]);
  p.Transmit = GetTimestamp(&data[40]);
  packet = p;
  return true;
}

TNtpPacket SntpRequest(TNtpTimestamp transmit) {
  TNtpPacket request;
  request.Leap = 0;
  request.Version = 4;
  request.Mode = kNtpModeClient;
  request.Transmit = transmit;
  return request;
}

// Stratum 0 is tested ahead of the leap and timestamp checks: a kiss-o'-death that also had leap 3
// or empty timestamps would otherwise come out as an ordinary fault, without Kiss set.
TSntpFault SntpReplyFault(const TNtpPacket& reply) {
  if (reply.Mode != kNtpModeServer) return {"mode " + std::to_string(reply.Mode) + " instead of 4 (server)"};
  if (reply.Version != 3 && reply.Version != 4)
    return {"version " + std::to_string(reply.Version) + " instead of 3 or 4"};
  if (reply.Stratum == 0) return {"kiss-o'-death " + SntpKissCode(reply), true};
  if (reply.Stratum > 15) return {"not synchronised (stratum " + std::to_string(reply.Stratum) + ")"};
  if (reply.Leap == 3) return {"not synchronised (leap indicator 3)"};
  if (reply.Transmit.IsZero()) return {"no transmit timestamp"};
  // The offset rests on the receive timestamp as much as on the transmit.
  if (reply.Receive.IsZero()) return {"no receive timestamp"};
  // Compared as (seconds, fraction) pairs, equal timestamps pass, and so does a reply that
  // straddles the 2036 wrap, received at 0xFFFFFFFF and sent at 0.
  if (Instant(reply.Receive) > Instant(reply.Transmit)) return {"receive timestamp later than transmit timestamp"};
  return {};
}

std::string SntpKissCode(const TNtpPacket& reply) {
  std::string code;
  // The result has one character per byte, so a zero byte shows too: 'R', 'A', 'T', 0 gives
  // "RAT?". The stratum is not looked at here.
  for (const std::uint8_t c : reply.ReferenceId) code += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return code;
}

std::int64_t NtpToUnixNanoseconds(TNtpTimestamp timestamp) {
  const std::int64_t since_1900 = Instant(timestamp).first;
  // The fraction to the nearest nanosecond (2^-32 s is finer than that),
  // but never the next second: the era's last instant must stay in it.
  const auto fraction_ns = std::min<std::int64_t>(
      static_cast<std::int64_t>((std::uint64_t{timestamp.Fraction} * kNsPerSecond + (std::uint64_t{1} << 31)) >> 32),
      kNsPerSecond - 1);
  // The largest seconds count, 6442450943 since 1900, leaves 4233462143 after the subtraction,
  // about 4.2e18 ns, which fits in 64 signed bits. A fraction of 0x80000000 adds 500000000.
  return (since_1900 - kUnixEpochIn1900) * kNsPerSecond + fraction_ns;
}

TNtpTimestamp UnixNanosecondsToNtp(std::int64_t unix_ns) {
  std::int64_t seconds = unix_ns / kNsPerSecond;
  std::int64_t rest = unix_ns % kNsPerSecond;
  // Division truncates towards zero, but the fraction must count forwards from its second: -1 ns
  // splits into 0 and -1, and becomes second -1 with 999999999 ns.
  if (rest < 0) {
    rest += kNsPerSecond;
    --seconds;
  }
  TNtpTimestamp t;
  // The narrowing keeps the value modulo 2^32, which starts the next era at 0: 2085978496 +
  // 2208988800 is exactly 2^32.
  t.Seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds + kUnixEpochIn1900));
  // Rounding cannot carry into the seconds: the largest rest, 999999999, gives 4294967292, still
  // below 2^32.
  t.Fraction = static_cast<std::uint32_t>(((static_cast<std::uint64_t>(rest) << 32) + kNsPerSecond / 2) /
                                          static_cast<std::uint64_t>(kNsPerSecond));
  return t;
}

// With t1 = 0, t2 = 110, t3 = 120 and t4 = 30 the offset is (110 + 90) / 2 = 100 and the delay 30
// - 10 = 20, the server's own 10 left out. The offset assumes equal travel times both ways; half
// of any difference ends up in it.
TSntpMeasure SntpOffsetAndDelay(std::int64_t t1, std::int64_t t2, std::int64_t t3, std::int64_t t4) {
  return {((t2 - t1) + (t3 - t4)) / 2, (t4 - t1) - (t3 - t2)};
}

std::string SntpRoundTripFault(std::int64_t delay_ns, milliseconds timeout) {
  const auto ms = [](std::int64_t ns) { return MillisecondsAsSeconds(NearestMillisecond(ns)); };
  // Both limits are themselves accepted, and a delay between -16 ms and 0 passes unchanged, so a
  // measure may hold a small negative DelayNs. Rounding to milliseconds affects only the text.
  if (delay_ns < -kSntpDelaySlackNs) return "negative round trip (" + ms(delay_ns) + " s)";
  if (delay_ns > std::chrono::nanoseconds(timeout).count())
    return "round trip of " + ms(delay_ns) + " s, longer than the time-out of " +
           MillisecondsAsSeconds(timeout.count(), TDecimals::Needed) + " s";
  return {};
}

// The base class is initialised first, so the message has read the code before it is moved into
// Code.
ESntpKissOfDeath::ESntpKissOfDeath(const std::string& host, std::string code)
    : ETcpIpError("Host " + host + " sent a kiss-o'-death (" + code + ")"), Code(std::move(code)) {}

TSntpMeasure CheckSntpAnswer(const std::string& host, const TNtpPacket& reply, std::int64_t t1, std::int64_t t4,
                             milliseconds timeout) {
  const TSntpFault fault = SntpReplyFault(reply);
  // Kiss is tested before Text because a kiss-o'-death fills both; the other way round it would be
  // raised as a plain ETcpIpError.
  if (fault.Kiss) throw ESntpKissOfDeath(host, SntpKissCode(reply));
  if (!fault.Text.empty()) throw ETcpIpError("Wrong reply from host " + host + ": " + fault.Text);
  const TSntpMeasure measure =
      SntpOffsetAndDelay(t1, NtpToUnixNanoseconds(reply.Receive), NtpToUnixNanoseconds(reply.Transmit), t4);
  if (const std::string round_trip = SntpRoundTripFault(measure.DelayNs, timeout); !round_trip.empty())
    throw ETcpIpError("Wrong reply from host " + host + ": " + round_trip);
  return measure;
}

void T_Sntp::Fetch() {
  TQueryOptions options;
  options.Timeout = Timeout;
  options.Tries = Tries;
  options.Clock = Clock;
  options.MaxSockets = 1;
  // Stays empty if the callback is never called, which is told apart below from a result that
  // carries an error. The callback writes to this local, so it must not run after Fetch returns.
  std::optional<TQueryResult> result;
  RunTimeQueries({{TQueryProtocol::Sntp, Hostname, Port}}, options,
                 [&result](std::size_t, TQueryResult r) { result = std::move(r); });
  // Only the calling thread's own cancel ends the query without a word.
  if (!result) throw ESocketError(sockets::kErrInterrupted);
  // Raised before the first member is written, so a failed query leaves the last results whole.
  if (result->Error) std::rethrow_exception(result->Error);
  Reply = result->Reply;
  OriginateNs = result->T1;
  ArrivalNs = result->T4;
  OffsetNs = result->Measure.OffsetNs;
  DelayNs = result->Measure.DelayNs;
  PeerAddress = result->Peer;
  // Nanoseconds divided by those of a day, 8.64e13, give days to add to 1970. The double rounds
  // such large counts, so OffsetNs is the finer value.
  ServerTime = UnixMsToDateTime(0) +
               static_cast<double>(NtpToUnixNanoseconds(result->Reply.Transmit)) / (86400.0 * kNsPerSecond);
}
