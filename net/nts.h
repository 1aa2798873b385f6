// The Network Time Security client T_Nts (RFC 8915): a TLS 1.3 key
// exchange with the server's key-exchange port gives two keys and a few
// cookies; each time request then carries a cookie and an authenticator, and
// only a reply whose authenticator verifies with the server's key, that
// echoes the request's unique identifier and passes every check an SNTP
// reply passes is used. Never a fall-back to plain SNTP.
//
// The keys and the cookies left are kept in a TNtsCookieJar, so that a
// fetch after the first costs one datagram and its answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/nts_crypto.h"
#include "net/nts_ke.h"
#include "net/sntp.h"
#include "platform/sockets.h"
#include "platform/sysutils.h"

// Where the time requests go when the key exchange names no port.
constexpr std::uint16_t kNtsNtpPort = 123;

// What kind of place an address is, for the server a key exchange names.
enum class TAddressKind : std::uint8_t {
  Unusable,  // unspecified, multicast, broadcast or reserved: never asked
  Loopback,
  LinkLocal,
  Private,  // 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7
  Public,
};
TAddressKind KindOfAddress(const sockets::TSocketAddress& address);
std::string AddressKindName(TAddressKind kind);

// The fruit of one key exchange: the keys, where the time requests go, and
// the cookies not yet spent (each is sent once).
struct TNtsSession {
  TNtsKey C2S{};
  TNtsKey S2C{};
  std::string NtpHost;  // the server the key exchange named, or its own host
  std::uint16_t NtpPort = 123;
  // The kind of the key-exchange server's address: a server it names must
  // be of the same kind.
  TAddressKind KeKind = TAddressKind::Public;
  std::deque<std::vector<std::uint8_t>> Cookies;
};

// The sessions of the run, one per key-exchange server (host, port and the
// certificates trusted), shared by the fetches of a comparison's threads.
class TNtsCookieJar {
public:
  static std::string KeyOf(const std::string& host, std::uint16_t port, const std::string& ca_file);
  // Takes one cookie out, with the session's keys and place: none when the
  // jar has no session or no cookie left for `key`.
  std::optional<TNtsSession> TakeCookie(const std::string& key);
  // Keeps a fresh session (replacing one before it).
  void Put(const std::string& key, TNtsSession session);
  // Adds the cookies a reply brought, up to kNtsMaxCookies, if the session
  // of those keys is still the one kept.
  void AddCookies(const std::string& key, const TNtsKey& c2s, const std::vector<std::vector<std::uint8_t>>& cookies);
  // Drops the session (a crypto-NAK: the server no longer knows its keys).
  void Forget(const std::string& key);
  std::size_t CookiesLeft(const std::string& key) const;

  // Every session, for keeping them across runs; Restore replaces the jar's.
  std::map<std::string, TNtsSession> Sessions() const;
  void Restore(std::map<std::string, TNtsSession> sessions);

private:
  mutable std::mutex lock_;
  std::map<std::string, TNtsSession> sessions_;
};

// A key exchange: TLS 1.3 with `host` at `port`, the request and the answer's
// records, the keys from the session's exporter, and the server it names for
// time requests checked (a name that resolves, to addresses of the kind of
// the key exchange's own). ENtsError says what failed.
TNtsSession NtsKeyExchange(const std::string& host, std::uint16_t port, const std::string& ca_file,
                           std::chrono::steady_clock::time_point deadline);

class T_Nts {
public:
  std::string Hostname;  // the key-exchange server: a name, a dotted IPv4 or an IPv6 address
  std::uint16_t Port = kNtsKePort;
  // Trusted certificates (PEM) for a private server, instead of the system's.
  std::string CaFile;
  // The deadline of a whole Fetch: the key exchange, if one is needed, and
  // the time request.
  std::chrono::milliseconds Timeout = kDefaultTimeout;
  // Requests sent to one address before going on to the next; each uses a
  // cookie of its own.
  int Tries = 3;
  std::function<std::int64_t()> Clock;
  // The sessions to use and keep; none: a jar of the fetch's own.
  TNtsCookieJar* Jar = nullptr;

  // The last successful Fetch, as T_Sntp's.
  TNtpPacket Reply;
  std::int64_t OriginateNs = 0;
  std::int64_t ArrivalNs = 0;
  std::int64_t OffsetNs = 0;
  std::int64_t DelayNs = 0;
  sockets::TSocketAddress PeerAddress;
  TDateTime ServerTime = 0;
  bool KeyExchanged = false;  // the fetch made a key exchange (no cookie was kept)

  // A key exchange if the jar has no cookie for the server, then the time
  // request; a crypto-NAK drops the session and makes one new key exchange.
  // ENtsError for what NTS refuses, ETcpIpError (ESntpKissOfDeath...) for
  // what SNTP refuses; the results keep their values on a failure.
  void Fetch();
};
