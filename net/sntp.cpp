#include "net/sntp.h"

#include <algorithm>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "net/ip_misc.h"

using std::chrono::milliseconds;
using std::chrono::steady_clock;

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
  const std::int64_t seconds =
      (t.Seconds & 0x80000000u) ? std::int64_t{t.Seconds} : (std::int64_t{1} << 32) + t.Seconds;
  return {seconds, t.Fraction};
}

std::int64_t SystemNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::array<std::uint8_t, kNtpPacketSize> EncodeNtpPacket(const TNtpPacket& packet) {
  std::array<std::uint8_t, kNtpPacketSize> bytes{};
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
  if (Instant(reply.Receive) > Instant(reply.Transmit)) return {"receive timestamp later than transmit timestamp"};
  return {};
}

std::string SntpKissCode(const TNtpPacket& reply) {
  std::string code;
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
  return (since_1900 - kUnixEpochIn1900) * kNsPerSecond + fraction_ns;
}

TNtpTimestamp UnixNanosecondsToNtp(std::int64_t unix_ns) {
  std::int64_t seconds = unix_ns / kNsPerSecond;
  std::int64_t rest = unix_ns % kNsPerSecond;
  if (rest < 0) {
    rest += kNsPerSecond;
    --seconds;
  }
  TNtpTimestamp t;
  t.Seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds + kUnixEpochIn1900));
  t.Fraction = static_cast<std::uint32_t>(((static_cast<std::uint64_t>(rest) << 32) + kNsPerSecond / 2) /
                                          static_cast<std::uint64_t>(kNsPerSecond));
  return t;
}

TSntpMeasure SntpOffsetAndDelay(std::int64_t t1, std::int64_t t2, std::int64_t t3, std::int64_t t4) {
  return {((t2 - t1) + (t3 - t4)) / 2, (t4 - t1) - (t3 - t2)};
}

std::string SntpRoundTripFault(std::int64_t delay_ns, milliseconds timeout) {
  const auto ms = [](std::int64_t ns) { return MillisecondsAsSeconds(NearestMillisecond(ns)); };
  if (delay_ns < -kSntpDelaySlackNs) return "negative round trip (" + ms(delay_ns) + " s)";
  if (delay_ns > std::chrono::nanoseconds(timeout).count())
    return "round trip of " + ms(delay_ns) + " s, longer than the time-out of " +
           MillisecondsAsSeconds(timeout.count(), TDecimals::Needed) + " s";
  return {};
}

ESntpKissOfDeath::ESntpKissOfDeath(const std::string& host, std::string code)
    : ETcpIpError("Host " + host + " sent a kiss-o'-death (" + code + ")"), Code(std::move(code)) {}

namespace {

using TClock = std::function<std::int64_t()>;

// A request on its way: what its reply must echo as originate, and when it
// left by the client's clock (t1).
struct TSent {
  TNtpTimestamp Transmit;
  std::int64_t T1 = 0;
};

// The reply from the address asked to one of the requests sent, and when it
// came (t4): the server's answer, sound or not.
struct TAnswer {
  TNtpPacket Reply;
  std::int64_t T1 = 0;
  std::int64_t T4 = 0;
  sockets::TSocketAddress From;
};

// What came instead of an answer, the last word kept, for the error when
// none comes.
struct TMisses {
  std::string Ignored;  // a datagram that was not the server's reply to us
  int SocketError = 0;
  bool Refused = false;
  void Failed(int error) {
    SocketError = error;
    Refused = error == sockets::kErrConnectionRefused;
  }
};

// A random transmit timestamp: it tells nobody our clock, and a reply can
// only echo it if it saw the request.
TNtpTimestamp RandomTransmit(std::random_device& random) {
  TNtpTimestamp transmit;
  do {
    transmit = {static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random())};
  } while (transmit.IsZero());
  return transmit;
}

enum class TWaitEnd : std::uint8_t { Answer, NextTry, GiveUp };

// Reads the socket until `deadline`: an answer to one of the requests
// sent, the try's end, or a socket failure (kept in `misses`). Datagrams
// that are no answer are noted and passed over.
TWaitEnd AwaitAnswer(sockets::TSocket socket, const sockets::TSocketAddress& address, const std::vector<TSent>& sent,
                     steady_clock::time_point deadline, const TClock& clock, TMisses& misses, TAnswer& answer) {
  for (;;) {
    std::uint8_t buffer[512];
    sockets::TSocketAddress from;
    const int count = sockets::ReceiveFrom(socket, buffer, sizeof buffer, from, sockets::TimeLeft(deadline));
    if (count < 0) {
      const int error = sockets::LastError();
      if (error == sockets::kErrTimedOut || error == sockets::kErrWouldBlock) return TWaitEnd::NextTry;
      misses.Failed(error);
      return TWaitEnd::GiveUp;
    }
    const std::int64_t t4 = clock();
    // The connected socket only takes datagrams from the peer; this holds
    // on systems where it does not.
    if (!sockets::SameEndpoint(from, address)) {
      misses.Ignored = "a reply from " + sockets::AddressText(from) + " port " + std::to_string(from.Port);
      continue;
    }
    TNtpPacket reply;
    if (!DecodeNtpPacket(buffer, static_cast<std::size_t>(count), reply)) {
      misses.Ignored = "a reply of " + std::to_string(count) + " bytes instead of 48";
      continue;
    }
    const auto match =
        std::find_if(sent.begin(), sent.end(), [&](const TSent& s) { return s.Transmit == reply.Originate; });
    if (match == sent.end()) {
      misses.Ignored = "a reply that did not echo the request (originate timestamp)";
      continue;
    }
    answer = {reply, match->T1, t4, from};
    return TWaitEnd::Answer;
  }
}

// Asks one address up to `tries` times until `deadline`, each try waiting
// its share of the time left; a late answer to an earlier try counts.
std::optional<TAnswer> AskAddress(const sockets::TSocketAddress& address, int tries, steady_clock::time_point deadline,
                                  const TClock& clock, std::random_device& random, TMisses& misses) {
  const sockets::TOwnedSocket socket(sockets::NewDatagramSocket(address.V6));
  if (socket.Get() == sockets::kInvalidSocket ||
      sockets::Connect(socket.Get(), address, sockets::TimeLeft(deadline)) != 0) {
    misses.SocketError = sockets::LastError();
    return std::nullopt;
  }
  std::vector<TSent> sent;
  for (int attempt = 0; attempt < tries; ++attempt) {
    const auto try_deadline = steady_clock::now() + (deadline - steady_clock::now()) / (tries - attempt);
    const TNtpTimestamp transmit = RandomTransmit(random);
    const auto bytes = EncodeNtpPacket(SntpRequest(transmit));
    sent.push_back({transmit, clock()});
    if (sockets::Send(socket.Get(), bytes.data(), static_cast<int>(bytes.size()), sockets::TimeLeft(try_deadline)) !=
        static_cast<int>(bytes.size())) {
      misses.Failed(sockets::LastError());
      return std::nullopt;
    }
    TAnswer answer;
    switch (AwaitAnswer(socket.Get(), address, sent, try_deadline, clock, misses, answer)) {
      case TWaitEnd::Answer:
        return answer;
      case TWaitEnd::GiveUp:
        return std::nullopt;
      case TWaitEnd::NextTry:
        break;
    }
  }
  return std::nullopt;
}

// Each address of the host in turn, each its share of what is left of the
// time-out: the first answer, or the error that says what came instead.
TAnswer AskEachAddress(const T_Sntp& client, const TClock& clock) {
  const auto deadline = steady_clock::now() + client.Timeout;
  int lookup_error = 0;
  const std::vector<sockets::TSocketAddress> addresses =
      ResolveHostAddresses(client.Hostname, sockets::TimeLeft(deadline), &lookup_error);
  if (addresses.empty()) throw EResolveError(client.Hostname, lookup_error);
  std::random_device random;
  TMisses misses;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    sockets::TSocketAddress address = addresses[i];
    address.Port = client.Port;
    const auto address_deadline =
        steady_clock::now() + (deadline - steady_clock::now()) / static_cast<long>(addresses.size() - i);
    if (auto answer = AskAddress(address, std::max(client.Tries, 1), address_deadline, clock, random, misses))
      return *answer;
  }
  const std::string within = " within " + MillisecondsAsSeconds(client.Timeout.count(), TDecimals::Needed) + " s";
  if (!misses.Ignored.empty())
    throw ETcpIpError("No sound reply from host " + client.Hostname + within + ", only " + misses.Ignored);
  if (misses.Refused)
    throw ETcpIpError("Host " + client.Hostname + " refused the request on port " + std::to_string(client.Port) + " (" +
                      std::to_string(sockets::kErrConnectionRefused) + ")");
  if (misses.SocketError != 0 && misses.SocketError != sockets::kErrTimedOut)
    throw ESocketError(static_cast<std::uint16_t>(misses.SocketError));
  throw ETcpIpError("No reply from host " + client.Hostname + within);
}

}  // namespace

TSntpMeasure CheckSntpAnswer(const std::string& host, const TNtpPacket& reply, std::int64_t t1, std::int64_t t4,
                             milliseconds timeout) {
  const TSntpFault fault = SntpReplyFault(reply);
  if (fault.Kiss) throw ESntpKissOfDeath(host, SntpKissCode(reply));
  if (!fault.Text.empty()) throw ETcpIpError("Wrong reply from host " + host + ": " + fault.Text);
  const TSntpMeasure measure =
      SntpOffsetAndDelay(t1, NtpToUnixNanoseconds(reply.Receive), NtpToUnixNanoseconds(reply.Transmit), t4);
  if (const std::string round_trip = SntpRoundTripFault(measure.DelayNs, timeout); !round_trip.empty())
    throw ETcpIpError("Wrong reply from host " + host + ": " + round_trip);
  return measure;
}

void T_Sntp::Fetch() {
  const TClock clock = Clock ? Clock : TClock(SystemNanoseconds);
  const TAnswer answer = AskEachAddress(*this, clock);
  const TSntpMeasure measure = CheckSntpAnswer(Hostname, answer.Reply, answer.T1, answer.T4, Timeout);
  Reply = answer.Reply;
  OriginateNs = answer.T1;
  ArrivalNs = answer.T4;
  OffsetNs = measure.OffsetNs;
  DelayNs = measure.DelayNs;
  PeerAddress = answer.From;
  ServerTime =
      UnixMsToDateTime(0) + static_cast<double>(NtpToUnixNanoseconds(answer.Reply.Transmit)) / (86400.0 * kNsPerSecond);
}
