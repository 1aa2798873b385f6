#include "app/timesource.h"

#include <charconv>
#include <cmath>

#include "net/sntp.h"
#include "net/tcpip.h"
#include "platform/sockets.h"

TTimeSource::~TTimeSource() = default;

namespace {

constexpr const char* kNtpScheme = "ntp://";

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

std::uint16_t ParsePort(const std::string& entry, const std::string& text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars takes no leading space or sign and reports overflow through ec; ptr != end refuses
  // trailing characters, as in "123x". The range check must precede the narrowing cast, which
  // would turn 65536 into 0.
  if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > 65535)
    throw ETimeServerError("Bad time server " + entry + ": the port must be a number from 1 to 65535");
  return static_cast<std::uint16_t>(value);
}

// Local TDateTime and universal nanoseconds since 1970, through the bias the
// time protocol client uses too, so both protocols agree on local time.
std::int64_t LocalToUnixNs(TDateTime local, std::int32_t bias_minutes) {
  // Day 25569 is 1970-01-01. With a bias of -60, local 25569.5 is 43200 s after that midnight, and
  // adding the bias gives 39600 s, 11:00 universal time.
  const long double local_ns = (static_cast<long double>(local) - 25569.0L) * 86400.0e9L;
  return static_cast<std::int64_t>(std::llround(local_ns)) + std::int64_t{bias_minutes} * 60 * 1000000000;
}

TDateTime UnixNsToLocal(std::int64_t unix_ns, std::int32_t bias_minutes) {
  const std::int64_t local_ns = unix_ns - std::int64_t{bias_minutes} * 60 * 1000000000;
  return static_cast<TDateTime>(25569.0L + static_cast<long double>(local_ns) / 86400.0e9L);
}

}  // namespace

TTimeServerAddress ParseTimeServerHost(const std::string& host, std::optional<std::uint16_t> default_port) {
  TTimeServerAddress server;
  if (!StartsWithNoCase(host, kNtpScheme)) {
    if (host.find("://") != std::string::npos)
      throw ETimeServerError("Bad time server " + host + ": only ntp:// or a plain host name is understood");
    server.Protocol = TTimeProtocol::TimeProtocol;
    server.Host = host;
    server.Port = default_port.value_or(kTimeProtocolPort);
    return server;
  }
  server.Protocol = TTimeProtocol::Sntp;
  server.Port = default_port.value_or(kSntpPort);
  std::string rest = host.substr(std::char_traits<char>::length(kNtpScheme));
  // Only one closing slash is dropped; a second one stays in the host and is refused below.
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string port_text;
  // Kept apart from port_text so that a colon with nothing after it reaches ParsePort and is
  // refused, instead of quietly taking the default port.
  bool has_port = false;
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string::npos) throw ETimeServerError("Bad time server " + host + ": no closing ]");
    const std::string after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') throw ETimeServerError("Bad time server " + host + ": text after ]");
      port_text = after.substr(1);
      has_port = true;
    }
    // The host is stored without its brackets: in "[::1]:123" close is 4, which gives "::1" here
    // and ":123" in after.
    server.Host = rest.substr(1, close - 1);
    sockets::TSocketAddress v6;
    if (!sockets::ParseIPv6(server.Host, v6))
      throw ETimeServerError("Bad time server " + host + ": brackets hold an IPv6 address");
  } else if (const auto colon = rest.find(':');
             colon != std::string::npos && rest.find(':', colon + 1) == std::string::npos) {
    server.Host = rest.substr(0, colon);
    port_text = rest.substr(colon + 1);
    has_port = true;
  } else {
    // No colon, or several: an IPv6 address without brackets takes no port.
    server.Host = rest;
  }
  if (server.Host.empty()) throw ETimeServerError("Bad time server " + host + ": no host");
  if (server.Host.find_first_of("/?#@ ") != std::string::npos)
    throw ETimeServerError("Bad time server " + host + ": a host name only, with an optional port");
  // A port in the text wins over default_port, and PortGiven records that it came from there.
  if (has_port) {
    server.Port = ParsePort(host, port_text);
    server.PortGiven = true;
  }
  return server;
}

TTimeReading TTimeClientSource::Fetch(const std::string& host, TSystemClock& clock) {
  const TTimeServerAddress server = ParseTimeServerHost(host, port_);
  TTimeReading reading;
  if (server.Protocol == TTimeProtocol::TimeProtocol) {
    // One client per exchange: the connection the client leaves open ends
    // with it, so nothing stays connected between fetches.
    T_Time time;
    time.Hostname = server.Host;
    time.Port = server.Port;
    time.Timeout = timeout_;
    time.TimeMode = tzLocal;
    time.Fetch();
    reading.ServerTime = time.ServerTime;
    return reading;
  }
  // The bias of now for the whole exchange, so a change of daylight time
  // in the middle cannot shift one timestamp and not the other.
  const std::int32_t bias = TimeZoneBias();
  T_Sntp sntp;
  sntp.Hostname = server.Host;
  sntp.Port = server.Port;
  sntp.Timeout = timeout_;
  sntp.Clock = [&clock, bias] { return LocalToUnixNs(clock.Now(), bias); };
  sntp.Fetch();
  reading.ServerTime = UnixNsToLocal(NtpToUnixNanoseconds(sntp.Reply.Transmit), bias);
  reading.Measured = true;
  reading.OffsetNs = sntp.OffsetNs;
  reading.DelayNs = sntp.DelayNs;
  reading.Stratum = sntp.Reply.Stratum;
  // 16.16 fixed-point seconds.
  reading.RootDelayNs = static_cast<std::int64_t>((std::uint64_t{sntp.Reply.RootDelay} * 1'000'000'000u) >> 16);
  // Widening before the multiplication keeps the product within 64 bits, and shifting last keeps
  // the fraction: 32768 is half a second and gives 500000000.
  reading.RootDispersionNs =
      static_cast<std::int64_t>((std::uint64_t{sntp.Reply.RootDispersion} * 1'000'000'000u) >> 16);
  return reading;
}
