/*
 * Reads a server entry's host into protocol, host and port, and fetches the time with the client
 * that protocol needs. ReadTimeServerHost does the reading for both TimeServerHostFault, which
 * only wants the reason for a refusal, and ParseTimeServerHost, which throws it.
 * TTimeClientSource::Fetch parses first, so a bad host fails before any client is set up, then
 * runs one client and turns its result into a TTimeReading. SNTP and NTS measure against the PC
 * clock converted to universal nanoseconds, and MeasuredReading converts back with the same bias.
 * NTS state comes from the source's own options or from the single TNtsRun, whose file name is
 * guarded by a lock.
 */
#include "timekeeping/timesource.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "net/hostname.h"
#include "net/nts.h"
#include "net/sntp.h"
#include "net/tcpip.h"
#include "platform/sockets.h"
#include "platform/texts.h"
#include "platform/timezone.h"

TTimeSource::~TTimeSource() = default;

namespace {

constexpr const char* kNtpScheme = "ntp://";
constexpr const char* kNtsScheme = "nts://";

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  // Only `text` is lowered, so `prefix` must be given in lower case.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// A port from 1 to 65535, else nothing.
std::optional<std::uint16_t> ReadPort(const std::string& text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A number too large for unsigned is refused through ec, one such as 65536 by the range, and
  // "12a" because ptr stops before the end.
  if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

bool IsDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsIPv6(const std::string& text) { return IsIPv6Text(text); }

// A host as an error names it: a host too long for any name is cut (on a
// character's first byte), so the message stays one a box can show.
std::string ShownHost(const std::string& host) {
  constexpr std::size_t kShown = 60;
  if (host.size() <= kMaxHostNameLength + 20) return host;
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(host[cut]) & 0xC0) == 0x80) --cut;
  return host.substr(0, cut) + "... (" + std::to_string(host.size()) + " characters)";
}

// The one reading of a host: fills `server` and returns empty, or returns
// why Get cannot use it.
std::string ReadTimeServerHost(const std::string& host, std::optional<std::uint16_t> default_port,
                               TTimeServerAddress& server) {
  // `server` may be partly filled when a fault is returned, so callers use it only after an empty
  // result.
  const bool nts = StartsWithNoCase(host, kNtsScheme);
  if (!nts && !StartsWithNoCase(host, kNtpScheme)) {
    if (host.find("://") != std::string::npos)
      return QT_TRANSLATE_NOOP("TimeSource", "only ntp://, nts:// or a plain host name");
    server.Protocol = TTimeProtocol::TimeProtocol;
    server.Host = host;
    server.Port = default_port.value_or(kTimeProtocolPort);
    // The resolver takes the brackets off an IPv6 address.
    std::string name = host;
    // "[::1]" becomes "::1" here, for the checks only: server.Host keeps its brackets. "[::1]:37"
    // does not end in "]", so it stays whole and the next test reports its port.
    const bool bracketed = !name.empty() && name.front() == '[';
    if (bracketed && name.size() > 2 && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (const auto colon = name.rfind(':'); colon != std::string::npos && !IsIPv6(name) &&
                                            (bracketed || name.find(':') == colon) && IsDigits(name.substr(colon + 1)))
      return QT_TRANSLATE_NOOP("TimeSource", "only ntp:// and nts:// take a port");
    if (bracketed && !IsIPv6(name)) return QT_TRANSLATE_NOOP("TimeSource", "brackets hold an IPv6 address");
    return HostNameFault(name);
  }
  // nts:// names the key exchange's host and port; the time requests go
  // where the key exchange says.
  server.Protocol = nts ? TTimeProtocol::Nts : TTimeProtocol::Sntp;
  server.Port = default_port.value_or(nts ? kNtsKePort : kSntpPort);
  // Both schemes are six characters long, so the length of one serves for either. A scheme of
  // another length would need its own.
  std::string rest = host.substr(std::char_traits<char>::length(kNtpScheme));
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string port_text;
  bool has_port = false;
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string::npos) return QT_TRANSLATE_NOOP("TimeSource", "no closing ]");
    const std::string after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return QT_TRANSLATE_NOOP("TimeSource", "text after ]");
      port_text = after.substr(1);
      has_port = true;
    }
    server.Host = rest.substr(1, close - 1);
    if (!IsIPv6(server.Host)) return QT_TRANSLATE_NOOP("TimeSource", "brackets hold an IPv6 address");
  } else if (const auto colon = rest.find(':');
             colon != std::string::npos && rest.find(':', colon + 1) == std::string::npos) {
    // Exactly one colon, so it separates a port: "pool.ntp.org:123" gives "pool.ntp.org" and
    // "123". An address like "::1" has more and goes to the last branch whole.
    server.Host = rest.substr(0, colon);
    port_text = rest.substr(colon + 1);
    has_port = true;
  } else {
    // No colon, or several: an IPv6 address without brackets takes no port.
    server.Host = rest;
  }
  // Tested before HostNameFault so that a path, query or user part gets the message that explains
  // it.
  if (server.Host.find_first_of("/?#@") != std::string::npos)
    return QT_TRANSLATE_NOOP("TimeSource", "a host and an optional port only");
  if (std::string fault = HostNameFault(server.Host); !fault.empty()) return fault;
  // The port is read last, so a fault in the host is reported ahead of one in the port.
  if (has_port) {
    const auto port = ReadPort(port_text);
    if (!port) return QT_TRANSLATE_NOOP("TimeSource", "the port must be from 1 to 65535");
    server.Port = *port;
    server.PortGiven = true;
  }
  return {};
}

}  // namespace

std::string ProtocolName(TTimeProtocol protocol) {
  switch (protocol) {
    case TTimeProtocol::TimeProtocol:
      return "time";
    case TTimeProtocol::Sntp:
      return "sntp";
    case TTimeProtocol::Nts:
      return "nts";
  }
  return {};
}

std::string TimeServerHostFault(const std::string& host) {
  TTimeServerAddress server;
  // The default port plays no part in any fault, so none is passed and the answer agrees with
  // ParseTimeServerHost whatever port that one is given.
  return ReadTimeServerHost(host, std::nullopt, server);
}

TTimeServerAddress ParseTimeServerHost(const std::string& host, std::optional<std::uint16_t> default_port) {
  TTimeServerAddress server;
  if (std::string fault = ReadTimeServerHost(host, default_port, server); !fault.empty())
    throw ETimeServerError("Bad time server " + ShownHost(host) + ": " + fault);
  return server;
}

std::int64_t LocalToUnixNs(TDateTime local, std::int32_t bias_minutes) {
  // A TDateTime counts days, and 25569 is 1 January 1970. With local 25569.5 and a bias of -60,
  // noon gives 43200 s, and adding -3600 s leaves 39600 s, which is 11:00 universal time.
  const long double local_ns = (static_cast<long double>(local) - 25569.0L) * 86400.0e9L;
  return static_cast<std::int64_t>(std::llround(local_ns)) + std::int64_t{bias_minutes} * 60 * 1000000000;
}

TDateTime UnixNsToLocal(std::int64_t unix_ns, std::int32_t bias_minutes) {
  // The reverse of LocalToUnixNs: the bias is subtracted while the value is still an integer,
  // before the division into days.
  const std::int64_t local_ns = unix_ns - std::int64_t{bias_minutes} * 60 * 1000000000;
  return static_cast<TDateTime>(25569.0L + static_cast<long double>(local_ns) / 86400.0e9L);
}

std::function<std::int64_t()> UnixClockOf(TSystemClock& clock, std::int32_t bias_minutes) {
  // The clock is held by reference and must outlive the returned function; the bias is copied and
  // stays fixed.
  return [&clock, bias_minutes] { return LocalToUnixNs(clock.Now(), bias_minutes); };
}

TTimeReading MeasuredReading(const TNtpPacket& reply, std::int64_t offset_ns, std::int64_t delay_ns,
                             std::int32_t bias) {
  TTimeReading reading;
  reading.ServerTime = UnixNsToLocal(NtpToUnixNanoseconds(reply.Transmit), bias);
  reading.Measured = true;
  reading.OffsetNs = offset_ns;
  reading.DelayNs = delay_ns;
  reading.Stratum = reply.Stratum;
  // 16.16 fixed-point seconds.
  reading.RootDelayNs = static_cast<std::int64_t>((std::uint64_t{reply.RootDelay} * 1'000'000'000u) >> 16);
  // The product is formed in 64 bits before the shift, so no fraction is lost early: 0x8000 is
  // half a second and gives 500000000 ns.
  reading.RootDispersionNs = static_cast<std::int64_t>((std::uint64_t{reply.RootDispersion} * 1'000'000'000u) >> 16);
  return reading;
}

void TNtsRun::SetCaFile(std::string file) {
  const std::lock_guard lock(lock_);
  ca_file_ = std::move(file);
}

std::string TNtsRun::CaFile() const {
  // The copy is made under the lock, so a SetCaFile on another thread cannot change the string
  // while it is being read.
  const std::lock_guard lock(lock_);
  return ca_file_;
}

TNtsRun& RunNts() {
  // Built at the first call, once even if several threads arrive together, and the same object for
  // every caller after that.
  static TNtsRun run;
  return run;
}

TTimeReading TTimeClientSource::Fetch(const std::string& host, TSystemClock& clock) {
  // port_ counts only where the entry names no port; a port in the entry wins.
  const TTimeServerAddress server = ParseTimeServerHost(host, port_);
  TTimeReading reading;
  if (server.Protocol == TTimeProtocol::TimeProtocol) {
    // One client per exchange: the connection the client leaves open ends
    // with it, so nothing stays connected between fetches.
    T_Time time;
    time.Hostname = server.Host;
    time.Port = server.Port;
    time.Timeout = timeout_;
    // ServerTime is wanted as local time, as TTimeReading holds it. Measured stays false on this
    // path, so offset and delay keep their zeros.
    time.TimeMode = tzLocal;
    time.Fetch();
    reading.ServerTime = time.ServerTime;
    reading.Peer = time.PeerAddress;
    return reading;
  }
  // Read once and used both for the clock and for the reading, so the two cannot disagree if the
  // zone's bias changes during the exchange.
  const std::int32_t bias = TimeZoneBias();
  const auto measure_clock = UnixClockOf(clock, bias);
  if (server.Protocol == TTimeProtocol::Nts) {
    T_Nts nts;
    nts.Hostname = server.Host;
    nts.Port = server.Port;
    // The Jar decides for both settings: with one, the source's own CaFile and Jar are used,
    // otherwise both come from the run, so certificates and cookies are not mixed between the two.
    nts.CaFile = nts_.Jar ? nts_.CaFile : RunNts().CaFile();
    nts.Timeout = timeout_;
    nts.Clock = measure_clock;
    // A plain pointer is enough, since nts_ or the run's static object keeps the jar alive longer
    // than this local client.
    nts.Jar = nts_.Jar ? nts_.Jar.get() : &RunNts().Jar();
    nts.Fetch();
    reading = MeasuredReading(nts.Reply, nts.OffsetNs, nts.DelayNs, bias);
    // Reached only when the NTS client's Fetch returned without throwing; the other two protocols
    // leave the flag false.
    reading.Authenticated = true;
    reading.Peer = nts.PeerAddress;
    return reading;
  }
  T_Sntp sntp;
  sntp.Hostname = server.Host;
  sntp.Port = server.Port;
  sntp.Timeout = timeout_;
  sntp.Clock = measure_clock;
  sntp.Fetch();
  reading = MeasuredReading(sntp.Reply, sntp.OffsetNs, sntp.DelayNs, bias);
  reading.Peer = sntp.PeerAddress;
  return reading;
}
