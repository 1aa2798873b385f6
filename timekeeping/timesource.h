// Where the get-and-set workflow gets the server's time: the interface, and
// the program's source, which reads a server entry's host and fetches by its
// protocol: a plain host is a Time Protocol server (RFC 868, TCP port 37),
// "ntp://HOST", "ntp://HOST:PORT" or "ntp://[IPv6]:PORT" an SNTP server
// (UDP port 123), "nts://HOST[:PORT]" an NTS server (its key exchange on
// TCP port 4460, then authenticated NTP). Plain C++: the windows and the command line share it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/hostname.h"
#include "net/nts.h"
#include "net/sntp.h"
#include "net/tcpip.h"
#include "platform/systemclock.h"
#include "platform/sysutils.h"

// One fetched time.
struct TTimeReading {
  TDateTime ServerTime = 0;  // the server's time as local time
  // SNTP measures the offset itself, against the clock it was given, from
  // the exchange's four timestamps; then Measured is set and OffsetNs is
  // server minus PC. The Time Protocol has only ServerTime.
  bool Measured = false;
  std::int64_t OffsetNs = 0;
  std::int64_t DelayNs = 0;  // the round trip (SNTP)
  int Stratum = 0;           // the server's stratum (SNTP), else 0
  // How far the server is from its own reference (SNTP): its root delay
  // and root dispersion.
  std::int64_t RootDelayNs = 0;
  std::int64_t RootDispersionNs = 0;
  // The reply was authenticated (NTS): nobody on the way could forge it.
  bool Authenticated = false;
  // The address and port that answered, for telling one server listed
  // twice; none where the source cannot say.
  std::optional<sockets::TSocketAddress> Peer = std::nullopt;
};

// Raises an Exception (ETcpIpError, ESocketError, ETimeServerError...) for
// every failed or doubtful exchange; a reading is only returned for a sound
// reply.
class TTimeSource {
public:
  virtual ~TTimeSource();
  // `host` is the host part of a server entry; `clock` the PC clock the
  // offset is measured against.
  virtual TTimeReading Fetch(const std::string& host, TSystemClock& clock) = 0;
};

// A server entry's host that names no server the program can ask.
class ETimeServerError : public Exception {
public:
  using Exception::Exception;
};

enum class TTimeProtocol : std::uint8_t { TimeProtocol, Sntp, Nts };

// The protocol as the clock's history names it: "time", "sntp", "nts".
std::string ProtocolName(TTimeProtocol protocol);

struct TTimeServerAddress {
  TTimeProtocol Protocol = TTimeProtocol::TimeProtocol;
  std::string Host;  // a name, a dotted IPv4 or an IPv6 address (without brackets for SNTP)
  std::uint16_t Port = 37;
  bool PortGiven = false;  // the entry names its port
};

constexpr std::uint16_t kTimeProtocolPort = 37;
constexpr std::uint16_t kSntpPort = 123;

// The one reading of a server entry's host, so the New server dialog
// accepts exactly what Get can ask. `default_port` replaces the protocol's
// port where the entry names none. Throws ETimeServerError ("Bad time
// server HOST: " and the fault) for any host TimeServerHostFault refuses.
TTimeServerAddress ParseTimeServerHost(const std::string& host, std::optional<std::uint16_t> default_port = {});
// Why the host names no server Get can ask (lower case, no full stop), or
// empty: another scheme; a Time Protocol host with a port; an ntp:// or nts:// host
// without a host or with a bad port; a host that is no IPv6 address and no
// DNS name (letters, digits, "-", "_", dots between labels of 1 to 63, 253
// characters at most).
std::string TimeServerHostFault(const std::string& host);

// Local TDateTime and universal nanoseconds since 1970, through the bias
// the time protocol client uses too (minutes to add to local time for UTC),
// so both protocols agree on local time.
std::int64_t LocalToUnixNs(TDateTime local, std::int32_t bias_minutes);
TDateTime UnixNsToLocal(std::int64_t unix_ns, std::int32_t bias_minutes);
// The PC clock as the SNTP exchange reads it: universal nanoseconds, by one
// bias for the whole exchange, so a change of daylight time in the middle
// cannot shift one timestamp and not the other.
std::function<std::int64_t()> UnixClockOf(TSystemClock& clock, std::int32_t bias_minutes);
// An NTP reply's reading: its offset and delay as measured, its stratum
// and its distance from its own reference, its server time local by the
// same bias.
TTimeReading MeasuredReading(const TNtpPacket& reply, std::int64_t offset_ns, std::int64_t delay_ns, std::int32_t bias);

// What nts:// servers need besides their entry, for a source of its own
// (a test's); unset, a source takes the run's (RunNts).
struct TNtsOptions {
  // Certificates (PEM) to trust instead of the system's, for a private
  // server; empty: the system's.
  std::string CaFile;
  // The keys and cookies to use and keep.
  std::shared_ptr<TNtsCookieJar> Jar;
};

// This run's nts:// state, shared by every source given no options of its
// own (the main window, the comparisons, the background checks), so one key
// exchange serves them all: the keys and cookies, and the certificates the
// user trusts for a private server (--ca-file, or the setting).
class TNtsRun {
public:
  TNtsCookieJar& Jar() { return jar_; }
  void SetCaFile(std::string file);
  std::string CaFile() const;

private:
  mutable std::mutex lock_;
  std::string ca_file_;
  TNtsCookieJar jar_;
};
TNtsRun& RunNts();

// The program's time source: each fetch parses the host and runs the
// protocol's client, one exchange per fetch (an nts:// server's first also
// has its key exchange).
class TTimeClientSource final : public TTimeSource {
public:
  // port: the server's port where the entry names none (the protocol's own
  // by default); timeout: the deadline of a whole fetch.
  explicit TTimeClientSource(std::optional<std::uint16_t> port = {},
                             std::chrono::milliseconds timeout = kDefaultTimeout, TNtsOptions nts = {})
      : port_(port), timeout_(timeout), nts_(std::move(nts)) {}
  TTimeReading Fetch(const std::string& host, TSystemClock& clock) override;

private:
  std::optional<std::uint16_t> port_;
  std::chrono::milliseconds timeout_;
  TNtsOptions nts_;
};
