// The Time Protocol client against the scripted loopback server: the worked
// example, replies of the wrong length, servers that hang, the 2036 rollover.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/scoped_time_zone.h"
#include "fixtures/time_server.h"
#include "net/tcpip.h"
#include "support/fetch_error.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TReply;
using fixtures::TScopedTimeZone;
using fixtures::TTimeServer;
using orvale_test::FetchError;

// Bytes BC 17 C2 00: 3155673600 seconds after 1900, 2000-01-01 00:00:00 UTC.
constexpr std::uint32_t kSeconds2000 = 0xBC17C200u;

std::string Stamp(TDateTime t) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", t, TFormatSettings::English()); }

void Aim(T_TcpIp& client, std::uint16_t port, std::chrono::milliseconds timeout = 2000ms) {
  client.Hostname = "127.0.0.1";
  client.Port = port;
  client.Timeout = timeout;
}

TEST(TimeProtocolToDateTime, ReadsTheCountAcrossThe2036Rollover) {
  struct Case {
    std::uint32_t seconds;
    const char* utc;
  };
  const Case cases[] = {
      {kSeconds2000, "2000-01-01 00:00:00"},  // 3155673600 s: 100 years of 36524 days
      {0x80000000u, "1968-01-20 03:14:08"},   // the earliest instant a count can give
      {0xFFFFFFFFu, "2036-02-07 06:28:15"},   // the last second before the wrap
      {0x00000000u, "2036-02-07 06:28:16"},   // the wrap itself, not 1900
      {0x00000001u, "2036-02-07 06:28:17"},  {0x7FFFFFFFu, "2104-02-26 09:42:23"},  // the latest instant
  };
  for (const Case& c : cases) EXPECT_EQ(Stamp(TimeProtocolToDateTime(c.seconds)), c.utc) << std::hex << c.seconds;
  EXPECT_EQ(TimeProtocolToDateTime(kSeconds2000), 36526.0);
  EXPECT_EQ(TimeProtocolSeconds({0xBC, 0x17, 0xC2, 0x00}), 3155673600u);
  EXPECT_EQ(TimeProtocolSeconds({0x00, 0x00, 0x01, 0x00}), 256u);
}

TEST(T_Time, StartsOnPort37InUtcWithNoTime) {
  T_Time client;
  EXPECT_EQ(client.Port, 37);
  EXPECT_EQ(client.ServerTime, 0);
  EXPECT_EQ(client.TimeMode, tzUTC);
  EXPECT_EQ(client.Socket, -1);
  EXPECT_EQ(client.Address, kNoAddress);
  EXPECT_FALSE(client.Connected);
  EXPECT_EQ(client.ReceiveBuffer.size(), 32512u);
  EXPECT_EQ(client.Timeout, 10s);
}

TEST(T_Time, WorkedExampleBC17C200InEachModeAndZone) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  struct Case {
    t_timemode mode;
    const char* tz;
    const char* expected;
  };
  const Case cases[] = {
      {tzUTC, "XXX-1", "2000-01-01 00:00:00"},
      {tzLocal, "XXX-1", "2000-01-01 01:00:00"},  // bias -60
      {tzLocal, "UTC0", "2000-01-01 00:00:00"},
      {tzLocal, "JST-9", "2000-01-01 09:00:00"},  // a zone without daylight time keeps its bias
      {tzLocal, "EST5", "1999-12-31 19:00:00"},
      {tzLocal, "IST-5:30", "2000-01-01 05:30:00"},
  };
  TTimeServer server(TReply::Seconds(kSeconds2000));
  for (const Case& c : cases) {
    TScopedTimeZone zone(c.tz);
    T_Time client;
    Aim(client, server.Port());
    client.TimeMode = c.mode;
    client.Fetch();
    EXPECT_EQ(Stamp(client.ServerTime), c.expected) << c.tz << " mode " << int(c.mode);
  }
  TScopedTimeZone zone("XXX-1");
  T_Time client;
  Aim(client, server.Port());
  client.Fetch();
  EXPECT_EQ(client.ServerTime, 36526.0);
  client.TimeMode = tzLocal;
  client.Fetch();
  EXPECT_DOUBLE_EQ(client.ServerTime, 36526.0 + 60.0 / 1440.0);
}

TEST(T_Time, LeavesTheConnectionOpenUntilTheNextConnect) {
  TTimeServer server(TReply::Seconds(kSeconds2000));
  T_Time client;
  Aim(client, server.Port());
  client.Fetch();
  EXPECT_TRUE(client.Connected);
  EXPECT_TRUE(client.Ended);
  const auto first = client.Socket;
  EXPECT_NE(first, -1);
  std::vector<std::string> traces;
  client.OnTrace = [&](const std::string& text, std::uint8_t) { traces.push_back(text); };
  client.Fetch();
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces.front(), "Closed socket ID " + std::to_string(first));
}

// A reply of anything but four bytes and a close, or a count of zero, must
// never become a time that "Set Time" would apply: the fetch fails and the
// last good time stays.
TEST(T_Time, RejectsRepliesOfTheWrongLength) {
  struct Case {
    const char* name;
    TReply reply;
    std::string message;
  };
  const std::string host = "Wrong reply from host 127.0.0.1: ";
  const Case cases[] = {
      {"nothing", TReply::Bytes({}), host + "0 bytes instead of 4"},
      {"three bytes", TReply::Bytes({0xBC, 0x17, 0xC2}), host + "3 bytes instead of 4"},
      {"five bytes", TReply::Bytes({0x00, 0x00, 0x00, 0x00, 0x01}), host + "more than 4 bytes"},
      // An unset server's count: as a count it would be 2036-02-07.
      {"a count of zero", TReply::Seconds(0), "No time from host 127.0.0.1: a count of 0 (its clock is not set)"},
      {"a megabyte", TReply::Bytes(std::vector<std::uint8_t>(1 << 20, 0x42)), host + "more than 4 bytes"},
      {"an endless stream", TReply::Bytes({}).StreamForever(), host + "more than 4 bytes"},
  };
  for (const Case& c : cases) {
    TTimeServer server({TReply::Seconds(kSeconds2000), c.reply});
    T_Time client;
    Aim(client, server.Port());
    client.Fetch();
    ASSERT_EQ(client.ServerTime, 36526.0);
    EXPECT_EQ(FetchError(client), c.message) << c.name;
    EXPECT_EQ(client.ServerTime, 36526.0) << c.name;
  }
}

TEST(T_Time, RejectsAFifthByteThatComesLate) {
  TTimeServer server(TReply::Bytes({0x00, 0x00, 0x00, 0x01, 0x00}).Gap(30ms));
  T_Time client;
  Aim(client, server.Port());
  EXPECT_THROW(client.Fetch(), ETcpIpError);
  EXPECT_EQ(client.ServerTime, 0);
}

// A reset is no close: whatever came before it, even all four bytes, is not
// a time to set the clock by. Each server holds its reply until the connect
// is through: a reset that came first would fail the connect instead.
TEST(T_Time, AResetIsAnErrorWhateverCameBeforeIt) {
  struct Case {
    const char* name;
    TReply reply;
  };
  const Case cases[] = {
      {"before the reply", TReply::Bytes({}).UntilReleased().Reset()},
      {"after three bytes", TReply::Bytes({0xBC, 0x17, 0xC2}).UntilReleased().Reset()},
      {"right after four bytes", TReply::Seconds(kSeconds2000).UntilReleased().Reset()},
      // The client has read every byte by the time the reset comes.
      {"after four slow bytes", TReply::Seconds(kSeconds2000).Gap(30ms).UntilReleased().Reset()},
  };
  for (const Case& c : cases) {
    TTimeServer server(c.reply);
    T_Time client;
    Aim(client, server.Port());
    client.OnTrace = [&server](const std::string& text, std::uint8_t) {
      if (text.rfind("Opened output socket", 0) == 0) server.Release();
    };
    const std::string error = FetchError(client);
    EXPECT_NE(error.find("host 127.0.0.1"), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(client.ServerTime, 0) << c.name;
  }
}

// Servers that accept and then hang: every one ends in an error within the
// object's time-out, whatever it sends meanwhile.
TEST(T_Time, TimesOutOnServersThatHang) {
  struct Case {
    const char* name;
    TReply reply;
    std::string message;
  };
  const std::string waiting = "Timed out after 0.4 s waiting for data from host 127.0.0.1";
  const Case cases[] = {
      {"never sends", TReply::Bytes({}).HoldOpen(), waiting},
      {"answers too late", TReply::Seconds(kSeconds2000).After(1500ms), waiting},
      {"stops after three bytes", TReply::Bytes({0xBC, 0x17, 0xC2}).HoldOpen(), waiting},
      // Each byte comes well within the time-out, the whole reply does not:
      // only the deadline of the exchange ends this one.
      {"dribbles", TReply::Seconds(kSeconds2000).Gap(200ms), waiting},
      {"never closes", TReply::Seconds(kSeconds2000).HoldOpen(),
       "Host 127.0.0.1 sent the time but did not close the connection within 0.4 s"},
  };
  for (const Case& c : cases) {
    TTimeServer server(c.reply);
    T_Time client;
    Aim(client, server.Port(), 400ms);
    EXPECT_EQ(FetchError(client), c.message) << c.name;
    EXPECT_EQ(client.ServerTime, 0) << c.name;
  }
}

TEST(T_Time, DribbledReplyWithinTheDeadlineIsAccepted) {
  TTimeServer server(TReply::Seconds(kSeconds2000).Gap(50ms));
  T_Time client;
  Aim(client, server.Port(), 1000ms);
  client.Fetch();
  EXPECT_EQ(client.ServerTime, 36526.0);
}

TEST(T_Time, WaitingModeReceivesALateReply) {
  TTimeServer server(TReply::Seconds(kSeconds2000).After(150ms));
  T_Time client;
  Aim(client, server.Port());
  client.WaitForData = true;
  client.Fetch();
  EXPECT_EQ(client.ServerTime, 36526.0);
  EXPECT_TRUE(client.DataArrived);
}

TEST(T_Time, WaitingModeIsBoundedToo) {
  TTimeServer server(TReply::Bytes({}).HoldOpen());
  T_Time client;
  Aim(client, server.Port(), 300ms);
  client.WaitForData = true;
  EXPECT_THROW(client.Fetch(), ETcpIpError);
}

}  // namespace
