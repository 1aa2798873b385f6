// The program's time source: how a server entry's host is read, and one
// fetch through each protocol, over IPv4 and IPv6, against the fake PC clock.
#include "timekeeping/timesource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "fixtures/fake_system_clock.h"
#include "fixtures/loopback_sockets.h"
#include "fixtures/scoped_time_zone.h"
#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#include "platform/timezone.h"

namespace {

using fixtures::TSntpReply;
using fixtures::TSntpServer;

TEST(ParseTimeServerHost, PlainHostsAreTheTimeProtocolAndNtpUrlsSntp) {
  struct Case {
    const char* host;
    TTimeProtocol protocol;
    const char* name;
    std::uint16_t port;
    bool given;
  };
  const auto tp = TTimeProtocol::TimeProtocol;
  const auto sntp = TTimeProtocol::Sntp;
  const auto nts = TTimeProtocol::Nts;
  const Case cases[] = {
      {"nts://time.cloudflare.com", nts, "time.cloudflare.com", 4460, false},
      {"NTS://ptbtime1.ptb.de:4461", nts, "ptbtime1.ptb.de", 4461, true},
      {"nts://[::1]:4460", nts, "::1", 4460, true},
      {"time-a-g.nist.gov", tp, "time-a-g.nist.gov", 37, false},
      {"127.0.0.1", tp, "127.0.0.1", 37, false},
      {"::1", tp, "::1", 37, false},
      {"[::1]", tp, "[::1]", 37, false},  // the resolver takes the brackets off
      {"localhost", tp, "localhost", 37, false},
      {"time.example.org.", tp, "time.example.org.", 37, false},
      {"ntp://pool.ntp.org", sntp, "pool.ntp.org", 123, false},
      {"NTP://Pool.NTP.org/", sntp, "Pool.NTP.org", 123, false},
      {"ntp://127.0.0.1:1123", sntp, "127.0.0.1", 1123, true},
      {"ntp://[::1]:65535", sntp, "::1", 65535, true},
      {"ntp://[::1]", sntp, "::1", 123, false},
      {"ntp://::1", sntp, "::1", 123, false},  // several colons: an address, no port
      {"ntp://[fe80::1%2]:1", sntp, "fe80::1%2", 1, true},
  };
  for (const Case& c : cases) {
    const TTimeServerAddress server = ParseTimeServerHost(c.host);
    EXPECT_EQ(server.Protocol, c.protocol) << c.host;
    EXPECT_EQ(server.Host, c.name) << c.host;
    EXPECT_EQ(server.Port, c.port) << c.host;
    EXPECT_EQ(server.PortGiven, c.given) << c.host;
  }
  // A port from elsewhere (--port, a test's server) stands in for the
  // protocol's own, not for one the entry names.
  EXPECT_EQ(ParseTimeServerHost("127.0.0.1", 1037).Port, 1037);
  EXPECT_EQ(ParseTimeServerHost("ntp://127.0.0.1", 1123).Port, 1123);
  EXPECT_EQ(ParseTimeServerHost("ntp://127.0.0.1:99", 1123).Port, 99);

  for (const char* bad : {"ntp://", "ntp://:123", "ntp://host:", "ntp://host:0", "ntp://host:65536", "ntp://host:12x",
                          "ntp://host:-1", "ntp://[::1", "ntp://[::1]x", "ntp://[]:123", "ntp://[1.2.3.4]",
                          "ntp://[pool.ntp.org]", "ntp://host/path", "ntp://user@host", "ntp://a b", "http://host",
                          "time://host", "nts://", "nts://host:0", "nts://a..b", "nts://host/x", "ntsx://host",
                          // Get can use none of these either: a Time Protocol entry has no
                          // port, and a name no lookup can find.
                          "127.0.0.1:37060", "[::1]:123", "a..b", ".", "[a.b]", "ntp://a..b", "a_b.c:"})
    EXPECT_THROW(ParseTimeServerHost(bad), ETimeServerError) << bad;

  // A host too long for a name is named by its start, not whole.
  try {
    ParseTimeServerHost(std::string(4998, 'a'));
    ADD_FAILURE() << "accepted";
  } catch (const ETimeServerError& error) {
    EXPECT_STREQ(error.what(), ("Bad time server " + std::string(60, 'a') +
                                "... (4998 characters): too long for a host name (over 253)")
                                   .c_str());
  }
}

// 70 years with 17 leap days are 25567 days, times 86400. For kUtc the seconds since 1900 come to
// 4006915200, too many for a signed 32-bit number but not for the unsigned one sent.
constexpr std::uint32_t kSecondsFrom1900To1970 = 2208988800u;

// 2026-12-22 08:00:00 UTC.
const TDateTime kUtc = EncodeDate(2026, 12, 22) + EncodeTime(8, 0, 0, 0);
// Goes through whole milliseconds, so anything finer in the TDateTime is dropped before the NTP
// timestamp is made.
std::int64_t UnixNs(TDateTime utc) { return DateTimeToUnixMs(utc) * 1000000; }

TEST(TTimeClientSource, FetchesByTheHostsProtocolAgainstTheGivenClock) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  // POSIX writes the offset as hours west of Greenwich, hence the minus for a zone one hour east.
  fixtures::TScopedTimeZone zone("XXX-1");  // UTC+1
  // The PC reads 09:00:01.250 local, that is 08:00:01.250 UTC; the servers
  // say 08:00:00 UTC.
  TFakeSystemClock clock(kUtc + 1.0 / 24 + EncodeTime(0, 0, 1, 250));
  fixtures::TTimeServer time_server(
      fixtures::TReply::Seconds(static_cast<std::uint32_t>(DateTimeToUnixMs(kUtc) / 1000 + kSecondsFrom1900To1970)));
  // Both stamps are the same instant: the server claims to have spent no time between them, which
  // is why the delay below is expected near zero.
  TSntpServer sntp_server(TSntpReply::At(UnixNanosecondsToNtp(UnixNs(kUtc)), UnixNanosecondsToNtp(UnixNs(kUtc))));

  TTimeClientSource rfc868(time_server.Port());
  const TTimeReading whole = rfc868.Fetch("127.0.0.1", clock);
  // The reading is in local time, so 08:00 UTC comes back as 09:00. Milliseconds are compared
  // because a TDateTime is a fraction of a day and two ways of computing it need not match to the
  // last bit.
  EXPECT_EQ(DateTimeToUnixMs(whole.ServerTime), DateTimeToUnixMs(kUtc + 1.0 / 24));
  EXPECT_FALSE(whole.Measured);

  TTimeClientSource source;
  const TTimeReading measured = source.Fetch("ntp://127.0.0.1:" + std::to_string(sntp_server.Port()), clock);
  EXPECT_TRUE(measured.Measured);
  EXPECT_EQ(DateTimeToUnixMs(measured.ServerTime), DateTimeToUnixMs(kUtc + 1.0 / 24));
  // -1.25 s, to within what a TDateTime of this year resolves.
  EXPECT_NEAR(static_cast<double>(measured.OffsetNs), -1.25e9, 2e3);
  EXPECT_NEAR(static_cast<double>(measured.DelayNs), 0, 2e3);
  EXPECT_EQ(measured.Stratum, 2);
}

// A Time Protocol server on ::1 for one connection; unavailable when the
// machine has no ::1.
class TTimeServerV6 {
public:
  explicit TTimeServerV6(std::uint32_t seconds) {
    using namespace fixtures::loopback;
    fd_ = NewSocket(AF_INET6, SOCK_STREAM);
    sockaddr_in6 sin6{};
    sin6.sin6_family = AF_INET6;
    sin6.sin6_addr = in6addr_loopback;
    socklen_t size = sizeof sin6;
    // A failure here leaves port_ at 0 and starts no thread; the destructor then has at most the
    // socket to close.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&sin6), size) < 0 || listen(fd_, 4) < 0) return;
    // The address asked for port 0, so the system picked a free one, which is read back here.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&sin6), &size);
    port_ = ntohs(sin6.sin6_port);
    // The socket is already listening, so a client that connects before this thread reaches Accept
    // waits in the queue and is not refused.
    thread_ = std::thread([this, seconds] {
      const int connection = Accept(fd_);
      if (connection < 0) return;
      const auto bytes = fixtures::TimeBytes(seconds);
      // MSG_NOSIGNAL keeps a client that has already hung up from ending the whole test program
      // with SIGPIPE. The result is ignored: a lost answer shows up in the client's fetch.
      [[maybe_unused]] const auto sent = send(connection, reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<TLength>(bytes.size()), MSG_NOSIGNAL);
      CloseSocket(connection);
    });
  }
  ~TTimeServerV6() {
    using namespace fixtures::loopback;
    // The order matters: shutdown is there to end an Accept still waiting when no client came, or
    // join would hang. The socket is closed only after the join, because the thread uses fd_ until
    // then.
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) CloseSocket(fd_);
  }
  std::uint16_t Port() const { return port_; }

private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

TEST(TTimeClientSource, BothProtocolsOverIPv6) {
  TSntpServer sntp_server(TSntpReply::Good(), fixtures::TLoopback::V6);
  if (!sntp_server.Available()) GTEST_SKIP() << "this machine has no ::1";
  fixtures::TScopedTimeZone zone("UTC0");
  // Where TZ does not set the zone, the test still runs if the system's own zone has no offset
  // from UTC, since the local reading then equals kUtc.
  if (!fixtures::kZoneFollowsTz && GetTimeZoneInformation().Bias != 0)
    GTEST_SKIP() << "the times are read in UTC, and on Windows the system's zone is not";
  TFakeSystemClock clock(kUtc);
  for (const char* host : {"::1", "[::1]"}) {
    // A new server for each spelling of the host, as its thread answers one connection and ends.
    TTimeServerV6 time_server(static_cast<std::uint32_t>(DateTimeToUnixMs(kUtc) / 1000 + kSecondsFrom1900To1970));
    TTimeClientSource rfc868(time_server.Port());
    EXPECT_EQ(DateTimeToUnixMs(rfc868.Fetch(host, clock).ServerTime), DateTimeToUnixMs(kUtc)) << host;
  }
  TTimeClientSource source;
  const std::string port = std::to_string(sntp_server.Port());
  EXPECT_TRUE(source.Fetch("ntp://[::1]:" + port, clock).Measured);
}

}  // namespace
