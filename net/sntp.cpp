#include "net/sntp.h"

#include <algorithm>
#include <random>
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

std::int64_t SystemNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

milliseconds Left(steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
  return left < milliseconds::zero() ? milliseconds::zero() : left;
}

std::string SecondsText(milliseconds ms) {
  std::string text = std::to_string(ms.count() / 1000);
  if (ms.count() % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms.count() % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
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

std::string SntpReplyFault(const TNtpPacket& reply) {
  if (reply.Mode != kNtpModeServer) return "mode " + std::to_string(reply.Mode) + " instead of 4 (server)";
  if (reply.Version != 3 && reply.Version != 4)
    return "version " + std::to_string(reply.Version) + " instead of 3 or 4";
  if (reply.Stratum == 0) return "kiss-o'-death " + SntpKissCode(reply);
  if (reply.Stratum > 15) return "not synchronised (stratum " + std::to_string(reply.Stratum) + ")";
  if (reply.Leap == 3) return "not synchronised (leap indicator 3)";
  if (reply.Transmit.IsZero()) return "no transmit timestamp";
  return {};
}

std::string SntpKissCode(const TNtpPacket& reply) {
  std::string code;
  for (const std::uint8_t c : reply.ReferenceId) code += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return code;
}

std::int64_t NtpToUnixNanoseconds(TNtpTimestamp timestamp) {
  constexpr std::int64_t kEra = std::int64_t{1} << 32;
  const std::int64_t since_1900 =
      (timestamp.Seconds & 0x80000000u) ? std::int64_t{timestamp.Seconds} : kEra + timestamp.Seconds;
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

ESntpKissOfDeath::ESntpKissOfDeath(const std::string& host, std::string code)
    : ETcpIpError("Host " + host + " sent a kiss-o'-death (" + code + ")"), Code(std::move(code)) {}

void T_Sntp::Fetch() {
  const auto deadline = steady_clock::now() + Timeout;
  const auto clock = Clock ? Clock : std::function<std::int64_t()>(SystemNanoseconds);
  std::vector<sockets::TSocketAddress> addresses = ResolveHostAddresses(Hostname, Left(deadline));
  if (addresses.empty()) throw ETcpIpError("Couldn't resolve hostname " + Hostname);

  std::random_device random;
  // What went wrong, the last word kept: a reply that was not ours, a
  // socket error, or nothing at all.
  std::string ignored;
  int socket_error = 0;
  bool refused = false;

  for (std::size_t i = 0; i < addresses.size(); ++i) {
    sockets::TSocketAddress address = addresses[i];
    address.Port = Port;
    // Each address its share of what is left, each try its share of that.
    const auto address_deadline =
        steady_clock::now() + (deadline - steady_clock::now()) / static_cast<long>(addresses.size() - i);
    sockets::TSocket socket = sockets::NewDatagramSocket(address.V6);
    if (socket == sockets::kInvalidSocket) {
      socket_error = sockets::LastError();
      continue;
    }
    struct TClose {
      sockets::TSocket socket;
      ~TClose() { sockets::CloseSocket(socket); }
    } close_at_end{socket};
    if (sockets::Connect(socket, address, Left(address_deadline)) != 0) {
      socket_error = sockets::LastError();
      continue;
    }
    struct TSent {
      TNtpTimestamp transmit;
      std::int64_t t1;
    };
    std::vector<TSent> sent;
    bool give_up = false;
    const int tries = std::max(Tries, 1);
    for (int attempt = 0; attempt < tries && !give_up; ++attempt) {
      const auto try_deadline = steady_clock::now() + (address_deadline - steady_clock::now()) / (tries - attempt);
      // A random transmit timestamp: it tells nobody our clock, and a reply
      // can only echo it if it saw the request.
      TNtpTimestamp transmit;
      do {
        transmit = {static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random())};
      } while (transmit.IsZero());
      const auto request = EncodeNtpPacket(SntpRequest(transmit));
      const std::int64_t t1 = clock();
      if (sockets::Send(socket, request.data(), static_cast<int>(request.size()), Left(try_deadline)) !=
          static_cast<int>(request.size())) {
        socket_error = sockets::LastError();
        refused = socket_error == sockets::kErrConnectionRefused;
        break;
      }
      sent.push_back({transmit, t1});
      for (;;) {
        std::uint8_t buffer[512];
        sockets::TSocketAddress from;
        const int count = sockets::ReceiveFrom(socket, buffer, sizeof buffer, from, Left(try_deadline));
        if (count < 0) {
          const int error = sockets::LastError();
          if (error == sockets::kErrTimedOut || error == sockets::kErrWouldBlock) break;  // the next try
          socket_error = error;
          refused = error == sockets::kErrConnectionRefused;
          give_up = true;
          break;
        }
        const std::int64_t t4 = clock();
        // The connected socket only takes datagrams from the peer; this
        // holds on systems where it does not.
        if (from.V6 != address.V6 || from.Bytes != address.Bytes || from.Port != address.Port) {
          ignored = "a reply from " + sockets::AddressText(from) + " port " + std::to_string(from.Port);
          continue;
        }
        TNtpPacket reply;
        if (!DecodeNtpPacket(buffer, static_cast<std::size_t>(count), reply)) {
          ignored = "a reply of " + std::to_string(count) + " bytes instead of 48";
          continue;
        }
        const auto match =
            std::find_if(sent.begin(), sent.end(), [&](const TSent& s) { return s.transmit == reply.Originate; });
        if (match == sent.end()) {
          ignored = "a reply that did not echo the request (originate timestamp)";
          continue;
        }
        // From the server, to our request: what it says is its answer.
        if (reply.Mode == kNtpModeServer && (reply.Version == 3 || reply.Version == 4) && reply.Stratum == 0)
          throw ESntpKissOfDeath(Hostname, SntpKissCode(reply));
        if (const std::string fault = SntpReplyFault(reply); !fault.empty())
          throw ETcpIpError("Wrong reply from host " + Hostname + ": " + fault);
        const std::int64_t t2 = NtpToUnixNanoseconds(reply.Receive);
        const std::int64_t t3 = NtpToUnixNanoseconds(reply.Transmit);
        const TSntpMeasure measure = SntpOffsetAndDelay(match->t1, t2, t3, t4);
        Reply = reply;
        OriginateNs = match->t1;
        ArrivalNs = t4;
        OffsetNs = measure.OffsetNs;
        DelayNs = measure.DelayNs;
        PeerAddress = from;
        ServerTime = UnixMsToDateTime(0) + static_cast<double>(t3) / (86400.0 * kNsPerSecond);
        return;
      }
    }
  }
  const std::string within = " within " + SecondsText(Timeout);
  if (!ignored.empty()) throw ETcpIpError("No sound reply from host " + Hostname + within + ", only " + ignored);
  if (refused)
    throw ETcpIpError("Host " + Hostname + " refused the request on port " + std::to_string(Port) + " (" +
                      std::to_string(sockets::kErrConnectionRefused) + ")");
  if (socket_error != 0 && socket_error != sockets::kErrTimedOut)
    throw ESocketError(static_cast<std::uint16_t>(socket_error));
  throw ETcpIpError("No reply from host " + Hostname + within);
}
