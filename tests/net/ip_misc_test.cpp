// The network helpers: the library's start and exit steps, resolving,
// address text.
#include "net/ip_misc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "fixtures/time_server.h"
#include "net/tcpip.h"
#include "platform/sockets.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;

// Stops the sockets library for the life of the object and starts it again
// as often as it had been started.
class TLibraryStopped {
public:
  TLibraryStopped() {
    while (sockets::Cleanup() == 0) ++starts_;
  }
  ~TLibraryStopped() {
    for (int i = 0; i < starts_; ++i) sockets::Startup(0x0101);
  }

private:
  int starts_ = 0;
};

TEST(SocketsLibrary, IsStartedWhenTheProgramLoads) {
  EXPECT_TRUE(WinsockStarted);
  const sockets::TSocket s = sockets::NewStreamSocket();
  EXPECT_NE(s, -1);
  sockets::CloseSocket(s);
}

// At program end a fetch still waiting must be ended before the library goes.
TEST(SocketsLibrary, ExitStepEndsAFetchStillWaiting) {
  fixtures::TTimeServer server(fixtures::TReply::Bytes({}).HoldOpen());
  auto fetch = std::async(std::launch::async, [&] {
    T_Time client;
    client.Hostname = "127.0.0.1";
    client.Port = server.Port();
    client.Timeout = 60s;
    try {
      client.Fetch();
      return std::string("no error");
    } catch (const Exception& e) {
      return e.Message();
    }
  });
  // Wait until the fetch is reading, past its connect.
  ASSERT_TRUE(orvale_test::WaitUntil([&] { return server.Connections() > 0; })) << "the fetch never connected";
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(orvale_test::WaitUntil(sockets::IsBlocking)) << "the fetch never waited";
  StopSocketsLibrary();
  ASSERT_EQ(fetch.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(fetch.get(), "Connection to host 127.0.0.1 failed after 0 of 4 bytes (10004)");
  EXPECT_FALSE(WinsockStarted);
  EXPECT_EQ(sockets::NewStreamSocket(), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrNotInitialised);
  StartSocketsLibrary();
  EXPECT_TRUE(WinsockStarted);
}

TEST(ResolveHost, TakesDottedAddressesWithoutALookup) {
  // With the library stopped every lookup is refused, so an address that
  // comes back now came from the dotted form alone.
  TLibraryStopped stopped;
  ASSERT_EQ(ResolveHost("localhost"), kNoAddress);
  struct Case {
    const char* host;
    std::uint32_t address;  // host byte order
  };
  const Case cases[] = {
      {"127.0.0.1", 0x7F000001},
      {"10.0.0.5", 0x0A000005},
      {"0.0.0.0", 0x00000000},
      {"127.1", 0x7F000001},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveHost(c.host), sockets::HostToNet32(c.address)) << c.host;
  // The all-ones address is the parser's "none" and goes to a lookup.
  EXPECT_EQ(ResolveHost("255.255.255.255"), kNoAddress);
}

TEST(ResolveHost, EmptyOrUnknownHostGivesNoAddress) {
  EXPECT_EQ(ResolveHost(""), kNoAddress);
  EXPECT_EQ(ResolveHost(std::string("127.0.0.1\0evil", 14)), kNoAddress);
}

TEST(ResolveHostAddresses, TakesIPv4AndIPv6AddressesWithoutALookup) {
  // With the library stopped every lookup is refused: what comes back came
  // from the text alone.
  TLibraryStopped stopped;
  struct Case {
    const char* host;
    const char* address;  // "" for none
    bool v6;
  };
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1", false},
      {"::1", "::1", true},
      {"[::1]", "::1", true},
      {"[2001:DB8:0:0:0:0:0:1]", "2001:db8::1", true},
      {"::ffff:10.0.0.5", "::ffff:10.0.0.5", true},
      {"[127.0.0.1]", "", false},  // brackets hold IPv6 only
      {"[::1", "", false},
      {"::1]", "", false},
      {"1::2::3", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    const auto addresses = ResolveHostAddresses(c.host);
    if (*c.address == '\0') {
      EXPECT_TRUE(addresses.empty()) << c.host;
      continue;
    }
    ASSERT_EQ(addresses.size(), 1u) << c.host;
    EXPECT_EQ(sockets::AddressText(addresses[0]), c.address);
    EXPECT_EQ(addresses[0].V6, c.v6) << c.host;
  }
}

// Why a host gave no address: the lookup's own code, kept for the caller
// to tell an offline machine from a wrong name.
TEST(ResolveHostAddresses, SaysWhyThereIsNone) {
  const struct {
    std::string host;
    int error;
  } cases[] = {
      {"", sockets::kErrHostNotFound},
      {"[127.0.0.1]", sockets::kErrHostNotFound},
      {std::string("local\0host", 10), sockets::kErrHostNotFound},  // refused before any lookup
      {"127.0.0.1", 0},
      {"localhost", 0},
  };
  for (const auto& c : cases) {
    int error = -1;
    const auto addresses = ResolveHostAddresses(c.host, kDefaultLookupTimeout, &error);
    EXPECT_EQ(error, c.error) << c.host;
    EXPECT_EQ(addresses.empty(), c.error != 0) << c.host;
  }
  TLibraryStopped stopped;
  int error = 0;
  EXPECT_TRUE(ResolveHostAddresses("localhost", kDefaultLookupTimeout, &error).empty());
  EXPECT_EQ(error, sockets::kErrNotInitialised);
}

TEST(LookupFailureMeansNoNetwork, WhenTheNameServiceIsSilentOrNoRouteLeadsAnywhere) {
  const struct {
    int error;
    bool route, offline;
  } cases[] = {
      {sockets::kErrTryAgain, true, true},            // EAI_AGAIN: the name service did not answer
      {sockets::kErrTimedOut, true, true},            // nor within the time-out
      {sockets::kErrNetworkUnreachable, true, true},  //
      {sockets::kErrHostNotFound, false, true},       // EAI_NONAME with no route: a local resolver
      {sockets::kErrHostNotFound, true, false},       // a wrong name
      {sockets::kErrNoData, true, false},             // a name without addresses
      {sockets::kErrNoRecovery, false, true},         //
      {sockets::kErrNoBuffers, false, false},         // the machine's own trouble
      {sockets::kErrNotInitialised, false, false},    //
  };
  for (const auto& c : cases)
    EXPECT_EQ(LookupFailureMeansNoNetwork(c.error, c.route), c.offline) << c.error << " " << c.route;
}

TEST(ResolveHostAddresses, LooksNamesUpForEveryFamily) {
  const auto addresses = ResolveHostAddresses("localhost");
  ASSERT_FALSE(addresses.empty());
  bool loopback = false;
  for (const auto& a : addresses) {
    const std::string text = sockets::AddressText(a);
    loopback = loopback || text == "127.0.0.1" || text == "::1";
  }
  EXPECT_TRUE(loopback);
}

TEST(AddressToText, WritesFourDecimalNumbersMostSignificantFirst) {
  struct Case {
    std::uint32_t address;  // host byte order
    const char* text;
  };
  const Case cases[] = {
      {0x0A000005, "10.0.0.5"},        {0x7F000001, "127.0.0.1"},      {0x00000000, "0.0.0.0"},
      {0xFFFFFFFF, "255.255.255.255"}, {0xC0A80A64, "192.168.10.100"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressToText(sockets::HostToNet32(c.address)), c.text);
}

}  // namespace
