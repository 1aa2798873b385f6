// The socket client against the scripted loopback server: connecting and its
// failures, the trace texts, the generic fetch, sending, the waiting mode.
#include "net/tcpip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/loopback_sockets.h"
#include "fixtures/time_server.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TReply;
using fixtures::TTimeServer;

using TTraces = std::vector<std::pair<std::string, int>>;

// Only sets fields and opens nothing, so a test can still change them before Connect or Fetch. The
// 2000 ms default bounds an exchange that goes wrong; tests that expect a time-out pass a shorter
// one.
void Aim(T_TcpIp& client, std::uint16_t port, std::chrono::milliseconds timeout = 2000ms) {
  client.Hostname = "127.0.0.1";
  client.Port = port;
  client.Timeout = timeout;
}

// Recording starts with this call, so a test that calls it after Connect leaves the connect's own
// traces out. The level is widened to int to compare with plain literals.
void Record(T_TcpIp& client, TTraces& traces) {
  client.OnTrace = [&traces](const std::string& text, std::uint8_t level) { traces.emplace_back(text, level); };
}

// Ports above 32767 are traced as negative numbers, as a signed 16-bit port.
std::string PortText(std::uint16_t port) { return std::to_string(static_cast<std::int16_t>(port)); }

TEST(T_TcpIp, TracesASuccessfulConnectExactly) {
  TTimeServer server(TReply::Bytes({}).HoldOpen());
  T_TcpIp client;
  Aim(client, server.Port());
  TTraces traces;
  Record(client, traces);
  client.Connect();
  // An ASSERT, since the lines below index traces[0] and must not run on an empty list.
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].first, "Opened output socket " + PortText(server.Port()) +
                                 " to host 127.0.0.1 successfully; ID " + std::to_string(client.Socket));
  EXPECT_EQ(traces[0].second, 2);
  EXPECT_TRUE(client.Connected);
  EXPECT_FALSE(client.Ended);
  EXPECT_EQ(client.Address, sockets::HostToNet32(0x7F000001));
}

TEST(T_TcpIp, ConnectsOverIPv6) {
  using namespace fixtures::loopback;
  const int listener = NewSocket(AF_INET6, SOCK_STREAM);
  // Zeroed, so the port is 0 and the system picks a free one at bind.
  sockaddr_in6 sin6{};
  sin6.sin6_family = AF_INET6;
  sin6.sin6_addr = in6addr_loopback;
  socklen_t size = sizeof sin6;
  // The order matters: a failed socket call leaves -1, which must not reach bind or listen.
  // Nothing here calls accept, because the system completes the handshakes for the two clients
  // below within the backlog of 4.
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&sin6), size) != 0 || listen(listener, 4) != 0) {
    if (listener >= 0) CloseSocket(listener);
    GTEST_SKIP() << "this machine has no ::1";
  }
  // Reads back the port that bind chose, still in network order.
  getsockname(listener, reinterpret_cast<sockaddr*>(&sin6), &size);
  const std::uint16_t port = ntohs(sin6.sin6_port);
  // The bracketed form must connect too and be traced without its brackets, as "::1".
  for (const char* host : {"::1", "[::1]"}) {
    T_TcpIp client;
    Aim(client, port);
    // Must follow Aim, which sets the host to 127.0.0.1.
    client.Hostname = host;
    TTraces traces;
    Record(client, traces);
    client.Connect();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].first, "Opened output socket " + PortText(port) + " to host ::1 successfully; ID " +
                                   std::to_string(client.Socket));
    EXPECT_EQ(client.Address, kNoAddress);  // no IPv4 address
    EXPECT_TRUE(client.PeerAddress.V6);
  }
  CloseSocket(listener);
  // Nothing listens there now: refused, as over IPv4.
  T_TcpIp client;
  Aim(client, port);
  client.Hostname = "::1";
  try {
    client.Connect();
    ADD_FAILURE() << "connected";
  } catch (const ESocketError& e) {
    EXPECT_EQ(e.ErrorCode, sockets::kErrConnectionRefused);
  }
}

TEST(T_TcpIp, SecondConnectClosesTheFirstSocket) {
  TTimeServer server(TReply::Bytes({}).HoldOpen());
  T_TcpIp client;
  Aim(client, server.Port());
  TTraces traces;
  Record(client, traces);
  client.Connect();
  // Copied now, because the second Connect replaces client.Socket.
  const auto first = client.Socket;
  client.Connect();
  const auto second = client.Socket;
  const std::string opened = "Opened output socket " + PortText(server.Port()) + " to host 127.0.0.1 successfully; ID ";
  // The close has to come between the two opens: the old socket is given up before the new one is
  // reported.
  const TTraces expected = {
      {opened + std::to_string(first), 2},
      {"Closed socket ID " + std::to_string(first), 2},
      {opened + std::to_string(second), 2},
  };
  EXPECT_EQ(traces, expected);
  client.Disconnect();
  EXPECT_EQ(client.Socket, -1);
  EXPECT_FALSE(client.Connected);
  EXPECT_EQ(traces.back(), (std::pair<std::string, int>{"Closed socket ID " + std::to_string(second), 2}));
}

TEST(T_TcpIp, RefusedPortRaisesSocketErrorWithTheRefusedCode) {
  fixtures::TRefusingPort refused;
  T_Time client;
  Aim(client, refused.Port());
  TTraces traces;
  Record(client, traces);
  try {
    client.Fetch();
    // ADD_FAILURE does not leave the test, so the checks after the catch still run.
    ADD_FAILURE() << "no error";
  } catch (const ESocketError& e) {
    EXPECT_EQ(e.Message(), "Error creating socket");
    EXPECT_EQ(e.ErrorCode, sockets::kErrConnectionRefused);
  }
  ASSERT_EQ(traces.size(), 2u);
  // rfind from position 0 is a prefix test. The ID itself can't be compared, since client.Socket
  // is already back to -1.
  EXPECT_EQ(traces[0].first.rfind("Closed socket ID ", 0), 0u);
  EXPECT_EQ(traces[1].first, "Failed to open output socket " + PortText(refused.Port()) + " to host 127.0.0.1");
  EXPECT_EQ(client.Socket, -1);
  EXPECT_FALSE(client.Connected);
  EXPECT_EQ(client.ServerTime, 0);
}

TEST(T_TcpIp, UnansweredConnectTimesOut) {
  fixtures::TUnansweredPort silent;
  T_Time client;
  Aim(client, silent.Port(), 300ms);
  try {
    client.Fetch();
    ADD_FAILURE() << "no error";
  } catch (const ESocketError& e) {
    EXPECT_EQ(e.ErrorCode, sockets::kErrTimedOut);
  }
  EXPECT_EQ(client.Socket, -1);
}

TEST(T_TcpIp, EmptyHostCannotBeResolved) {
  T_Time client;
  client.Hostname = "";
  try {
    client.Connect();
    ADD_FAILURE() << "no error";
  } catch (const ESocketError& e) {
    // Handlers are tried in order, so a resolve error that was also an ESocketError would land
    // here and fail the test. The two kinds must stay distinct.
    ADD_FAILURE() << "socket error " << e.ErrorCode;
  } catch (const EResolveError& e) {
    // The text ends in a blank because the empty host name follows it.
    EXPECT_EQ(e.Message(), "Couldn't resolve hostname ");
    EXPECT_EQ(e.ErrorCode, sockets::kErrHostNotFound);
  }
  EXPECT_EQ(client.Socket, -1);
  EXPECT_EQ(client.Address, kNoAddress);
}

// The generic fetch reads everything up to the server's close and leaves the
// position at the start.
TEST(T_TcpIp, GenericFetchReadsUntilTheServerCloses) {
  const std::vector<std::vector<std::uint8_t>> replies = {
      {},
      {'h', 'e', 'l', 'l', 'o', '\r', '\n'},
      std::vector<std::uint8_t>(100000, 0x5A),  // several receive buffers' worth
  };
  for (const auto& bytes : replies) {
    TTimeServer server(TReply::Bytes(bytes));
    T_TcpIp client;
    Aim(client, server.Port());
    client.Fetch();
    EXPECT_EQ(client.Received.Bytes(), bytes);
    EXPECT_EQ(client.Received.Position, 0u);
    EXPECT_TRUE(client.Ended);
    // Ended records the server's close, while Connected stays true until the client lets go of its
    // own socket.
    EXPECT_TRUE(client.Connected);
  }
}

TEST(T_TcpIp, GenericFetchGivesUpOnAnEndlessStream) {
  TTimeServer server(TReply::Bytes({}).StreamForever());
  T_TcpIp client;
  Aim(client, server.Port());
  client.MaxReceived = 65536;
  try {
    client.Fetch();
    ADD_FAILURE() << "no error";
  } catch (const ETcpIpError& e) {
    EXPECT_EQ(e.Message(), "Host 127.0.0.1 sent more than 65536 bytes");
  }
  // Even after the failure, the bytes kept must not exceed the limit.
  EXPECT_LE(client.Received.Size(), 65536u);
}

TEST(T_TcpIp, GenericFetchOfAServerThatNeverClosesTimesOut) {
  // One byte arrives but no close, so getting some data is not enough to finish the generic fetch.
  TTimeServer server(TReply::Bytes({'x'}).HoldOpen());
  T_TcpIp client;
  Aim(client, server.Port(), 300ms);
  EXPECT_THROW(client.Fetch(), ETcpIpError);
}

TEST(T_TcpIp, SendLineSendsTheTextWithCrLf) {
  TTimeServer server(TReply::Bytes({}).HoldOpen());
  T_TcpIp client;
  Aim(client, server.Port());
  client.Connect();
  TTraces traces;
  Record(client, traces);
  client.SendLine("HELLO");
  // 5 characters plus CR and LF make the 7 bytes. The text is traced separately at level 0,
  // without its line ending.
  const TTraces expected = {{"Sent 7 bytes on socket ID " + std::to_string(client.Socket), 2}, {"HELLO", 0}};
  EXPECT_EQ(traces, expected);
  client.Disconnect();
  // The server may take the bytes in after SendLine has returned, so this polls for at most 200 ×
  // 10 ms = 2 s.
  for (int i = 0; i < 200 && server.ReceivedFromClients().size() < 7; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.ReceivedFromClients(), "HELLO\r\n");
}

TEST(T_TcpIp, SendingToAClosedPeerIsSilent) {
  // Held until the connect is through: a reset that came first would fail it.
  TTimeServer server(TReply::Bytes({}).UntilReleased().Reset());
  T_TcpIp client;
  Aim(client, server.Port());
  client.Connect();
  server.Release();
  // The reset takes a moment to arrive; state 2 means still connected, so the sends wait until it
  // has gone.
  for (int i = 0; i < 200 && client.PeerState(client.Socket) == 2; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_NE(client.PeerState(client.Socket), 2) << "the server did not reset";
  // A send to a peer that is gone must not raise a signal or an exception.
  for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(client.SendLine("anyone there?"));
}

TEST(T_TcpIp, PeerStateFollowsTheConnection) {
  TTimeServer server(TReply::Bytes({}).HoldOpen());
  T_TcpIp client;
  Aim(client, server.Port());
  EXPECT_EQ(client.PeerState(-1), 0);
  EXPECT_TRUE(client.AtEnd(client.Socket));
  const sockets::TSocket unconnected = client.NewSocket();
  ASSERT_NE(unconnected, -1);
  EXPECT_EQ(client.PeerState(unconnected), 1);
  // This socket was never stored in client.Socket, so the test closes it itself.
  sockets::CloseSocket(unconnected);
  client.Connect();
  EXPECT_EQ(client.PeerState(client.Socket), 2);
  EXPECT_FALSE(client.AtEnd(client.Socket));
}

TEST(T_TcpIp, ReceiveChunkWithoutABufferUsesItsOwn) {
  TTimeServer server(TReply::Bytes({1, 2, 3}));
  T_TcpIp client;
  Aim(client, server.Port());
  client.Connect();
  int count = 0;
  client.ReceiveChunk(client.Socket, nullptr, count, 16);
  EXPECT_GT(count, 0);
  // Data and the end come from separate calls: a call that delivers bytes leaves Ended false, and
  // a later one with a count of 0 or less sets it.
  EXPECT_FALSE(client.Ended);
  while (!client.Ended) client.ReceiveChunk(client.Socket, nullptr, count, 16);
  EXPECT_LE(count, 0);
}

TEST(T_TcpIp, HandleMessageSetsDataArrivedOnlyForDataNotifications) {
  struct Case {
    std::uint32_t msg;
    std::uint32_t lparam;
    bool arrived;
  };
  // The low half of LParam is the event and the high half the error: 0x27360001 splits into error
  // 0x2736 and event 0x0001. Only an error half of 0xFFFF suppresses the data event here.
  const Case cases[] = {
      {kSocketMessage, 0x00000001, true},   // data to read
      {kSocketMessage, 0xFFFF0001, false},  // the error half says ignore
      {kSocketMessage, 0x00000020, false},  // another event (close)
      {kSocketMessage, 0x27360001, true},   // an error code with the data event
      {0x501, 0x00000001, false},           // not the socket message
  };
  for (const Case& c : cases) {
    // A fresh client for each case, so a flag set by one can't carry over into the next.
    T_TcpIp client;
    TMessage message;
    message.Msg = c.msg;
    message.LParam = static_cast<std::intptr_t>(c.lparam);
    client.HandleMessage(message);
    EXPECT_EQ(client.DataArrived, c.arrived) << std::hex << c.msg << " " << c.lparam;
  }
}

TEST(TMemoryStream, WritesAtThePositionAndReadsFromIt) {
  TMemoryStream stream;
  stream.Write("abcdef", 6);
  stream.Position = 2;
  // Overwrites "cd" in place and inserts nothing, so the size stays 6.
  stream.Write("XY", 2);
  stream.Position = 0;
  char out[8] = {};
  // Asks for 8 bytes and gets the 6 there are; the next read, at the end, returns 0.
  EXPECT_EQ(stream.Read(out, sizeof out), 6u);
  EXPECT_EQ(std::string(out, 6), "abXYef");
  EXPECT_EQ(stream.Read(out, 1), 0u);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0u);
  EXPECT_EQ(stream.Position, 0u);
}

}  // namespace
