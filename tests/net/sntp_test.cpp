// The SNTP client: the packet codec on its own (bytes, the reply checks,
// the 2036 era, the offset and delay formulas), then T_Sntp against the
// scripted loopback server: exact figures for scripted timestamps, replies
// that must be refused, retries, the time-out, IPv6.
#include "net/sntp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/loopback_sockets.h"
#include "fixtures/sntp_server.h"
#include "fixtures/wine.h"
#include "support/fetch_error.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TSntpReply;
using fixtures::TSntpServer;

constexpr std::int64_t kNs = 1000000000;

std::string Stamp(std::int64_t unix_ns) {
  const TDateTime t = UnixMsToDateTime(0) + static_cast<double>(unix_ns) / (86400.0 * kNs);
  return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t, TFormatSettings::English());
}

void Aim(T_Sntp& client, std::uint16_t port, std::chrono::milliseconds timeout = 600ms) {
  client.Hostname = "127.0.0.1";
  client.Port = port;
  client.Timeout = timeout;
}

using orvale_test::FetchError;

TEST(NtpPacket, RequestIsVersion4ClientModeWithOnlyATransmitTimestamp) {
  const auto bytes = EncodeNtpPacket(SntpRequest({0x01020304u, 0x05060708u}));
  std::array<std::uint8_t, 48> expected{};
  expected[0] = 0x23;  // leap 0, version 4, mode 3
  for (int i = 0; i < 8; ++i) expected[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
  EXPECT_EQ(bytes, expected);
}

TEST(NtpPacket, DecodesEveryFieldAndEncodesItBack) {
  std::vector<std::uint8_t> bytes(48);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  bytes[0] = 0xDC;        // leap 3, version 3, mode 4
  bytes.push_back(0xEE);  // an extension field's first byte: not read
  TNtpPacket p;
  ASSERT_TRUE(DecodeNtpPacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Leap, 3);
  EXPECT_EQ(p.Version, 3);
  EXPECT_EQ(p.Mode, 4);
  EXPECT_EQ(p.Stratum, 0xA1);
  EXPECT_EQ(p.Poll, static_cast<std::int8_t>(0xA2));
  EXPECT_EQ(p.Precision, static_cast<std::int8_t>(0xA3));
  EXPECT_EQ(p.RootDelay, 0xA4A5A6A7u);
  EXPECT_EQ(p.RootDispersion, 0xA8A9AAABu);
  EXPECT_EQ(p.ReferenceId, (std::array<std::uint8_t, 4>{0xAC, 0xAD, 0xAE, 0xAF}));
  EXPECT_EQ(p.Reference, (TNtpTimestamp{0xB0B1B2B3u, 0xB4B5B6B7u}));
  EXPECT_EQ(p.Originate, (TNtpTimestamp{0xB8B9BABBu, 0xBCBDBEBFu}));
  EXPECT_EQ(p.Receive, (TNtpTimestamp{0xC0C1C2C3u, 0xC4C5C6C7u}));
  EXPECT_EQ(p.Transmit, (TNtpTimestamp{0xC8C9CACBu, 0xCCCDCECFu}));
  const auto again = EncodeNtpPacket(p);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin()));
  EXPECT_FALSE(DecodeNtpPacket(bytes.data(), 47, p));
  EXPECT_FALSE(DecodeNtpPacket(nullptr, 0, p));
}

TEST(NtpPacket, ReplyFaultsInTheirOrder) {
  TNtpPacket good;
  good.Mode = kNtpModeServer;
  good.Stratum = 1;
  good.Receive = {0xE0000000u, 0};
  good.Transmit = {0xE0000000u, 1};
  struct Case {
    const char* what;
    void (*bend)(TNtpPacket&);
    const char* fault;
  };
  const Case cases[] = {
      {"sound", [](TNtpPacket&) {}, ""},
      {"version 3", [](TNtpPacket& p) { p.Version = 3; }, ""},
      {"stratum 15", [](TNtpPacket& p) { p.Stratum = 15; }, ""},
      {"leap 1 and 2 announce a leap second", [](TNtpPacket& p) { p.Leap = 2; }, ""},
      {"client mode", [](TNtpPacket& p) { p.Mode = 3; }, "mode 3 instead of 4 (server)"},
      {"broadcast mode", [](TNtpPacket& p) { p.Mode = 5; }, "mode 5 instead of 4 (server)"},
      {"version 2", [](TNtpPacket& p) { p.Version = 2; }, "version 2 instead of 3 or 4"},
      {"version 5", [](TNtpPacket& p) { p.Version = 5; }, "version 5 instead of 3 or 4"},
      {"kiss",
       [](TNtpPacket& p) {
         p.Stratum = 0, p.Leap = 3, p.ReferenceId = {'R', 'A', 'T', 'E'};
       },
       "kiss-o'-death RATE"},
      {"stratum 16", [](TNtpPacket& p) { p.Stratum = 16; }, "not synchronised (stratum 16)"},
      {"stratum 255", [](TNtpPacket& p) { p.Stratum = 255; }, "not synchronised (stratum 255)"},
      {"leap 3", [](TNtpPacket& p) { p.Leap = 3; }, "not synchronised (leap indicator 3)"},
      {"no transmit", [](TNtpPacket& p) { p.Transmit = {}; }, "no transmit timestamp"},
      {"no receive", [](TNtpPacket& p) { p.Receive = {}; }, "no receive timestamp"},
      {"received as sent", [](TNtpPacket& p) { p.Receive = p.Transmit; }, ""},
      {"received after sent",
       [](TNtpPacket& p) {
         p.Receive = {0xE0000000u, 2};
       },
       "receive timestamp later than transmit timestamp"},
      // Across the 2036 wrap the later instant has the smaller count.
      {"received before the wrap, sent after",
       [](TNtpPacket& p) {
         p.Receive = {0xFFFFFFFFu, 0}, p.Transmit = {1, 0};
       },
       ""},
      {"received after the wrap, sent before",
       [](TNtpPacket& p) {
         p.Receive = {1, 0}, p.Transmit = {0xFFFFFFFFu, 0};
       },
       "receive timestamp later than transmit timestamp"},
      {"mode before stratum", [](TNtpPacket& p) { p.Mode = 3, p.Stratum = 16; }, "mode 3 instead of 4 (server)"},
  };
  for (const Case& c : cases) {
    TNtpPacket p = good;
    c.bend(p);
    const TSntpFault fault = SntpReplyFault(p);
    EXPECT_EQ(fault.Text, c.fault) << c.what;
    EXPECT_EQ(fault.Kiss, std::string(c.fault).starts_with("kiss")) << c.what;
  }
  TNtpPacket odd = good;
  odd.ReferenceId = {'D', 0, 0x7F, 'Y'};
  EXPECT_EQ(SntpKissCode(odd), "D??Y");
}

TEST(NtpTimestamp, Era2036ByTheTopBit) {
  struct Case {
    TNtpTimestamp t;
    const char* utc;
  };
  const Case cases[] = {
      {{0xBC17C200u, 0}, "2000-01-01 00:00:00.000"},
      {{0x80000000u, 0}, "1968-01-20 03:14:08.000"},            // the earliest instant
      {{0xFFFFFFFFu, 0x80000000u}, "2036-02-07 06:28:15.500"},  // the last half second of era 0
      {{0x00000000u, 0x00000000u}, "2036-02-07 06:28:16.000"},  // era 1 begins: not 1900
      {{0x00000001u, 0x40000000u}, "2036-02-07 06:28:17.250"},
      {{0x7FFFFFFFu, 0}, "2104-02-26 09:42:23.000"},  // the latest instant
  };
  for (const Case& c : cases) {
    const std::int64_t ns = NtpToUnixNanoseconds(c.t);
    EXPECT_EQ(Stamp(ns), c.utc) << std::hex << c.t.Seconds;
    EXPECT_EQ(UnixNanosecondsToNtp(ns), c.t) << c.utc;
  }
  EXPECT_EQ(NtpToUnixNanoseconds({0xBC17C200u, 0}), 946684800 * kNs);
  // Fractions to the nearest nanosecond; nanoseconds survive the way back.
  EXPECT_EQ(NtpToUnixNanoseconds({0xBC17C200u, 0x80000000u}) % kNs, 500000000);
  EXPECT_EQ(NtpToUnixNanoseconds({0xBC17C200u, 1}) % kNs, 0);
  EXPECT_EQ(NtpToUnixNanoseconds({0xBC17C200u, 5}) % kNs, 1);
  // The era's last fraction stays in its second, or it would come back as
  // 1968.
  EXPECT_EQ(NtpToUnixNanoseconds({0x7FFFFFFFu, 0xFFFFFFFFu}), 4233462143999999999);
  EXPECT_EQ(UnixNanosecondsToNtp(4233462143999999999).Seconds, 0x7FFFFFFFu);
  for (const std::int64_t ns :
       {std::int64_t{1}, std::int64_t{999999999}, std::int64_t{-1}, 1766390400 * kNs + 123456789})
    EXPECT_EQ(NtpToUnixNanoseconds(UnixNanosecondsToNtp(ns)), ns) << ns;
}

TEST(SntpOffsetAndDelay, TheStandardFormulas) {
  // The PC 10 s behind, 20 ms each way, 5 ms in the server.
  const TSntpMeasure m =
      SntpOffsetAndDelay(1000000 * kNs / 1000, 1010020 * kNs / 1000, 1010025 * kNs / 1000, 1000045 * kNs / 1000);
  EXPECT_EQ(m.OffsetNs, 10 * kNs);
  EXPECT_EQ(m.DelayNs, 40000000);
  // A slow way out and a fast way back: the offset errs by half the
  // difference, as the formula must.
  const TSntpMeasure skew = SntpOffsetAndDelay(0, 30000000, 30000000, 40000000);
  EXPECT_EQ(skew.OffsetNs, 10000000);
  EXPECT_EQ(skew.DelayNs, 40000000);
}

// A clock that gives these readings in turn (then the last one).
std::function<std::int64_t()> Readings(std::vector<std::int64_t> readings) {
  auto index = std::make_shared<std::size_t>(0);
  return [readings = std::move(readings), index] {
    const std::size_t i = std::min(*index, readings.size() - 1);
    ++*index;
    return readings[i];
  };
}

TEST(T_Sntp, OffsetAndDelayAreExactForScriptedTimestamps) {
  // The server received at 2026-12-22 08:00:10.020 and sent at .025; the PC
  // sent at 08:00:00.000 and got the reply at .045 by its clock.
  const std::int64_t t1 = 1797926400 * kNs;
  TSntpServer server(
      TSntpReply::At(UnixNanosecondsToNtp(t1 + 10020000000), UnixNanosecondsToNtp(t1 + 10025000000)).WithStratum(3));
  T_Sntp client;
  Aim(client, server.Port());
  client.Clock = Readings({t1, t1 + 45000000});
  ASSERT_EQ(FetchError(client), "");
  EXPECT_EQ(client.OffsetNs, 10 * kNs);
  EXPECT_EQ(client.DelayNs, 40000000);
  EXPECT_EQ(client.OriginateNs, t1);
  EXPECT_EQ(client.ArrivalNs, t1 + 45000000);
  EXPECT_EQ(client.Reply.Stratum, 3);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", client.ServerTime, TFormatSettings::English()),
            "2026-12-22 08:00:10.025");
  EXPECT_EQ(AddressText(client.PeerAddress), "127.0.0.1");
  EXPECT_EQ(client.PeerAddress.Port, server.Port());

  // The request: 48 bytes, version 4, client mode, a transmit timestamp of
  // chance that is new for every request and tells nothing of the clock.
  client.Clock = Readings({t1, t1});
  ASSERT_EQ(FetchError(client), "");
  const auto requests = server.RequestBytes();
  ASSERT_EQ(requests.size(), 2u);
  TNtpPacket first, second;
  ASSERT_EQ(requests[0].size(), 48u);
  ASSERT_TRUE(DecodeNtpPacket(requests[0].data(), 48, first));
  ASSERT_TRUE(DecodeNtpPacket(requests[1].data(), 48, second));
  EXPECT_EQ(requests[0][0], 0x23);
  EXPECT_EQ(std::vector<std::uint8_t>(requests[0].begin() + 1, requests[0].begin() + 40),
            std::vector<std::uint8_t>(39, 0));
  EXPECT_FALSE(first.Transmit.IsZero());
  EXPECT_NE(first.Transmit, second.Transmit);
  EXPECT_NE(first.Transmit, UnixNanosecondsToNtp(t1));
}

TEST(T_Sntp, AcrossThe2036WrapTheOffsetStaysSmall) {
  // The PC a second before the wrap, the server's timestamps just after it.
  const std::int64_t wrap = NtpToUnixNanoseconds({0, 0});
  TSntpServer server(TSntpReply::At({0, 0x40000000u}, {0, 0x80000000u}));
  T_Sntp client;
  Aim(client, server.Port());
  client.Clock = Readings({wrap - kNs, wrap - kNs / 4});
  ASSERT_EQ(FetchError(client), "");
  EXPECT_EQ(client.OffsetNs, kNs);
  EXPECT_EQ(client.DelayNs, kNs / 2);
}

TEST(T_Sntp, RefusesBadRepliesWithOneLineThatSaysWhy) {
  struct Case {
    TSntpReply reply;
    std::string error;
  };
  const std::string from = "Wrong reply from host 127.0.0.1: ";
  const std::string none = "No sound reply from host 127.0.0.1 within 0.3 s, only ";
  const Case cases[] = {
      {TSntpReply::Kiss("RATE"), "Host 127.0.0.1 sent a kiss-o'-death (RATE)"},
      {TSntpReply::Kiss("DENY"), "Host 127.0.0.1 sent a kiss-o'-death (DENY)"},
      {TSntpReply::Good().WithStratum(16), from + "not synchronised (stratum 16)"},
      {TSntpReply::Good().WithLeap(3), from + "not synchronised (leap indicator 3)"},
      {TSntpReply::Good().WithMode(3), from + "mode 3 instead of 4 (server)"},
      {TSntpReply::Good().WithVersion(2), from + "version 2 instead of 3 or 4"},
      {TSntpReply::Good().WithTransmit({}), from + "no transmit timestamp"},
      {TSntpReply::Good().WithOriginate({1, 2}), none + "a reply that did not echo the request (originate timestamp)"},
      {TSntpReply::Bytes({0x24, 1, 2, 3}), none + "a reply of 4 bytes instead of 48"},
      {TSntpReply::Bytes({}), none + "a reply of 0 bytes instead of 48"},
      // The socket is bound to the server's address and port: a datagram
      // from elsewhere never reaches the client.
      {TSntpReply::Good().FromOtherPort(), "No reply from host 127.0.0.1 within 0.3 s"},
      {TSntpReply::Drop(), "No reply from host 127.0.0.1 within 0.3 s"},
  };
  for (const Case& c : cases) {
    TSntpServer server(c.reply);
    T_Sntp client;
    Aim(client, server.Port(), 300ms);
    client.OffsetNs = 12345;
    EXPECT_EQ(FetchError(client), c.error);
    EXPECT_EQ(client.OffsetNs, 12345) << c.error;  // nothing of the reply taken
  }
  TSntpServer kiss(TSntpReply::Kiss("RSTR"));
  T_Sntp client;
  Aim(client, kiss.Port());
  try {
    client.Fetch();
    ADD_FAILURE() << "no kiss-o'-death";
  } catch (const ESntpKissOfDeath& e) {
    EXPECT_EQ(e.Code, "RSTR");
  }
  // A kiss ends the exchange: no second request.
  EXPECT_EQ(kiss.Requests(), 1);
}

// The offset rests on all four timestamps: a server that lies about when it
// received the request, or an exchange whose round trip cannot be, is
// refused, however right its transmit timestamp looks.
TEST(T_Sntp, RefusesTimestampsTheExchangeCannotHave) {
  // The PC sends at T and has the reply 45 ms later, by its clock; an
  // honest server 10 s ahead receives at T + 10.020 and sends at + 10.025.
  const std::int64_t t1 = 1797926400 * kNs, ms = 1000000;
  const std::int64_t t3 = t1 + 10025 * ms;
  struct Case {
    const char* what;
    TNtpTimestamp receive;
    std::int64_t t3, t4;
    std::string error;  // "" for a sound exchange
  };
  const std::string from = "Wrong reply from host 127.0.0.1: ";
  const Case cases[] = {
      {"honest", UnixNanosecondsToNtp(t1 + 10020 * ms), t3, t1 + 45 * ms, ""},
      {"no receive timestamp", {0, 0}, t3, t1 + 45 * ms, from + "no receive timestamp"},
      {"received after sent", UnixNanosecondsToNtp(t3 + 1), t3, t1 + 45 * ms,
       from + "receive timestamp later than transmit timestamp"},
      {"received 4000 s early", UnixNanosecondsToNtp(t3 - 4000 * kNs), t3, t1 + 45 * ms,
       from + "negative round trip (-3999.955 s)"},
      // 1968, with an honest transmit: the offset would set the clock to 1997.
      {"received in 1968", {0x80000000u, 0}, t3, t1 + 45 * ms, from + "negative round trip (-1859431561.980 s)"},
      // Clocks read to a system tick: a round trip a hair below zero passes,
      // one beyond the tick does not.
      {"round trip -16 ms", UnixNanosecondsToNtp(t3 - 61 * ms), t3, t1 + 45 * ms, ""},
      {"round trip a nanosecond below -16 ms", UnixNanosecondsToNtp(t3 - 61 * ms - 1), t3, t1 + 45 * ms,
       from + "negative round trip (-0.016 s)"},
      {"round trip of the whole time-out", UnixNanosecondsToNtp(t3), t3, t1 + 600 * ms, ""},
      {"round trip beyond the time-out", UnixNanosecondsToNtp(t3), t3, t1 + 600 * ms + 1,
       from + "round trip of 0.600 s, longer than the time-out of 0.6 s"},
      {"clock stepped back during the exchange", UnixNanosecondsToNtp(t3), t3, t1 - kNs,
       from + "negative round trip (-1.000 s)"},
  };
  for (const Case& c : cases) {
    TSntpServer server(TSntpReply::At(c.receive, UnixNanosecondsToNtp(c.t3)));
    T_Sntp client;
    Aim(client, server.Port());
    client.Clock = Readings({t1, c.t4});
    client.OffsetNs = 12345;
    EXPECT_EQ(FetchError(client), c.error) << c.what;
    if (!c.error.empty()) {
      EXPECT_EQ(client.OffsetNs, 12345) << c.what;
    }
    // One answer per exchange: a refused one is not asked again.
    EXPECT_EQ(server.Requests(), 1) << c.what;
  }
}

TEST(T_Sntp, TriesThreeTimesWithinTheTimeOut) {
  {
    TSntpServer server({TSntpReply::Drop(), TSntpReply::Drop(), TSntpReply::Good(250000000)});
    T_Sntp client;
    Aim(client, server.Port());
    ASSERT_EQ(FetchError(client), "");
    EXPECT_EQ(server.Requests(), 3);
    EXPECT_NEAR(static_cast<double>(client.OffsetNs), 250e6, 5e6);
  }
  {
    TSntpServer server({TSntpReply::Drop(), TSntpReply::Drop(), TSntpReply::Drop(), TSntpReply::Good()});
    T_Sntp client;
    Aim(client, server.Port());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchError(client), "No reply from host 127.0.0.1 within 0.6 s");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(server.Requests(), 3);
    EXPECT_GE(took, 590ms);
    EXPECT_LT(took, 2s);
  }
}

TEST(T_Sntp, ALateReplyToAnEarlierTryCounts) {
  // Each try waits 200 ms; the answer to the first comes after 300 ms,
  // during the second, and is measured from the first request: sent at 0 by
  // the PC's clock (the second at 0.2 s), back at 0.3 s.
  TSntpServer server(TSntpReply::At(UnixNanosecondsToNtp(10100000000), UnixNanosecondsToNtp(10200000000)).After(300ms));
  T_Sntp client;
  Aim(client, server.Port());
  client.Clock = Readings({0, 200000000, 300000000});
  ASSERT_EQ(FetchError(client), "");
  // The server reads the second request only once its late reply is out.
  for (int i = 0; i < 200 && server.Requests() < 2; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(server.Requests(), 2);
  EXPECT_EQ(client.OriginateNs, 0);
  EXPECT_EQ(client.OffsetNs, 10 * kNs);
  EXPECT_EQ(client.DelayNs, 200000000);
}

TEST(T_Sntp, RefusedPortAndUnknownHost) {
  {
    T_Sntp client;
    client.Hostname = "";
    EXPECT_EQ(FetchError(client), "Couldn't resolve hostname ");
    // The lookup's reason comes along, for the caller to tell "no network".
    try {
      client.Fetch();
    } catch (const EResolveError& e) {
      EXPECT_EQ(e.ErrorCode, sockets::kErrHostNotFound);
    }
  }
  if (fixtures::RunsUnderWine()) GTEST_SKIP() << "Wine passes no port unreachable on to a datagram socket";
  // A UDP port that was free a moment ago: the system answers "port
  // unreachable".
  using namespace fixtures::loopback;
  const int fd = NewSocket(AF_INET, SOCK_DGRAM);
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin), 0);
  socklen_t size = sizeof sin;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &size);
  const std::uint16_t port = ntohs(sin.sin_port);
  CloseSocket(fd);
  T_Sntp client;
  Aim(client, port, 2s);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchError(client), "Host 127.0.0.1 refused the request on port " + std::to_string(port) + " (10061)");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(T_Sntp, AsksIPv6Loopback) {
  TSntpServer server(TSntpReply::Good(), fixtures::TLoopback::V6);
  if (!server.Available()) GTEST_SKIP() << "this machine has no ::1";
  for (const char* host : {"::1", "[::1]"}) {
    T_Sntp client;
    Aim(client, server.Port());
    client.Hostname = host;
    EXPECT_EQ(FetchError(client), "") << host;
    EXPECT_TRUE(client.PeerAddress.V6) << host;
    EXPECT_EQ(AddressText(client.PeerAddress), "::1");
  }
}

}  // namespace
