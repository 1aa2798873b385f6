// The sockets layer: start and clean-up, error codes, address parsing,
// bounded waits and their cancelling, against the scripted loopback server.
#include "platform/sockets.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <tuple>
#include <vector>

#include "fixtures/time_server.h"
#include "fixtures/wine.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TReply;
using fixtures::TTimeServer;

// The library started for the life of the object.
class TStarted {
public:
  // Asks for version 1.1. Declare this object first in a test: it is then destroyed last, and the
  // sockets declared after it are closed while the library is still started.
  TStarted() { EXPECT_EQ(sockets::Startup(0x0101), 0); }
  ~TStarted() { sockets::Cleanup(); }
};

// The fields of the address are in network byte order, so both are converted. 0x7F000001 is
// 127.0.0.1.
sockets::TSockAddrIn Loopback(std::uint16_t port) {
  sockets::TSockAddrIn address;
  address.Port = sockets::HostToNet16(port);
  address.Address = sockets::HostToNet32(0x7F000001);
  return address;
}

// A socket connected to the port, closed with the object.
class TConnected {
public:
  // A constructor cannot use the ASSERT macros, which return from the function, so a failed
  // connect is recorded and the test goes on.
  explicit TConnected(std::uint16_t port) : socket(sockets::NewStreamSocket()) {
    EXPECT_NE(socket, -1);
    EXPECT_EQ(sockets::Connect(socket, Loopback(port), 2s), 0) << sockets::LastError();
  }
  ~TConnected() { sockets::CloseSocket(socket); }
  const sockets::TSocket socket;
};

TEST(SocketsStartup, AcceptsVersion11AndLater) {
  struct Case {
    std::uint16_t version;  // low byte major, high byte minor
    int result;
  };
  const Case cases[] = {
      {0x0101, 0},
      {0x0202, 0},
      {0x0002, 0},
      {0x0001, sockets::kErrVersionNotSupported},
      {0x0000, sockets::kErrVersionNotSupported},
      {0x0100, sockets::kErrVersionNotSupported},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sockets::Startup(c.version), c.result) << std::hex << c.version;
    if (c.result == 0) {
      // Each start that succeeded is undone at once, so the table leaves the count of starts as it
      // found it.
      EXPECT_EQ(sockets::Cleanup(), 0);
    }
  }
}

TEST(SocketsStartup, NothingWorksBeforeTheStart) {
  // Starts are counted, and Cleanup returns 0 for each one it undoes. With two outstanding, the
  // loop runs twice, the third Cleanup fails, and two starts are made again at the end for the
  // code that relied on them.
  int starts = 0;
  while (sockets::Cleanup() == 0) ++starts;
  // Left by the Cleanup that ended the loop.
  EXPECT_EQ(sockets::LastError(), sockets::kErrNotInitialised);
  EXPECT_EQ(sockets::NewStreamSocket(), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrNotInitialised);
  std::vector<std::uint32_t> addresses;
  // LookupHost returns the error code itself, where NewStreamSocket returns -1 and leaves the code
  // to LastError.
  EXPECT_EQ(sockets::LookupHost("localhost", addresses, 1s), sockets::kErrNotInitialised);
  for (int i = 0; i < starts; ++i) sockets::Startup(0x0101);
}

TEST(SocketsErrors, AreNumberedAsTheSocketLibraryNumbersThem) {
  struct Case {
    int error_number;
    int code;
  };
  // The codes are those of Winsock, expected on every platform. EPIPE has no namesake there and
  // becomes 10058, the code for a socket that has been shut down.
  const Case cases[] = {
      {EWOULDBLOCK, 10035}, {ENOTCONN, 10057},     {EINVAL, 10022},      {ECONNREFUSED, 10061},
      {ETIMEDOUT, 10060},   {EHOSTUNREACH, 10065}, {ENETUNREACH, 10051}, {ECONNRESET, 10054},
      {EINTR, 10004},       {EMFILE, 10024},       {EPIPE, 10058},       {EADDRINUSE, 10048},
  };
  for (const Case& c : cases) EXPECT_EQ(sockets::ErrorFromErrno(c.error_number), c.code) << c.error_number;
}

TEST(InetAddr, ParsesDottedAddressesAndNothingElse) {
  struct Case {
    const char* text;
    std::uint32_t address;  // host byte order; all ones for "none"
  };
  const Case cases[] = {
      {"127.0.0.1", 0x7F000001},
      {"10.0.0.5", 0x0A000005},
      {"0.0.0.0", 0x00000000},
      {"192.168.1", 0xC0A80001},  // the last part fills the rest
      {"127.1", 0x7F000001},
      {"2130706433", 0x7F000001},
      {"0x7f.0.0.01", 0x7F000001},  // hexadecimal and octal parts
      {"010.0.0.1", 0x08000001},
      {"255.255.255.255", 0xFFFFFFFF},  // valid, but the same as none
      {"", 0xFFFFFFFF},
      {"localhost", 0xFFFFFFFF},
      {"256.0.0.1", 0xFFFFFFFF},
      {"1.2.3.4.5", 0xFFFFFFFF},
      {"1..2", 0xFFFFFFFF},
      {"1.2.3.", 0xFFFFFFFF},
      {".1.2.3", 0xFFFFFFFF},
      {"1.2.3.4 ", 0xFFFFFFFF},
      {" 1.2.3.4", 0xFFFFFFFF},
      {"08.0.0.1", 0xFFFFFFFF},
      {"1.2.65536", 0xFFFFFFFF},
      {"4294967296", 0xFFFFFFFF},
      {"1.2.3.4x", 0xFFFFFFFF},
  };
  // The result is in network byte order and is turned back, so that the table reads from left to
  // right. All ones is the same in both orders.
  for (const Case& c : cases) EXPECT_EQ(sockets::NetToHost32(sockets::InetAddr(c.text)), c.address) << c.text;
}

TEST(SocketsConnect, RefusedPortGivesTheRefusedCodeThatACloseKeeps) {
  TStarted started;
  fixtures::TRefusingPort refused;
  const sockets::TSocket s = sockets::NewStreamSocket();
  ASSERT_NE(s, -1);
  EXPECT_EQ(sockets::Connect(s, Loopback(refused.Port()), 2s), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrConnectionRefused);
  // A successful close leaves the last error alone, so a caller may close the socket first and
  // report the reason for the failed connect afterwards.
  EXPECT_EQ(sockets::CloseSocket(s), 0);
  EXPECT_EQ(sockets::LastError(), sockets::kErrConnectionRefused);
}

TEST(SocketsConnect, UnansweredConnectTimesOut) {
  TStarted started;
  fixtures::TUnansweredPort silent;
  const sockets::TSocket s = sockets::NewStreamSocket();
  // The limit given here ends the attempt; the system's own limit for an unanswered connect is far
  // longer.
  EXPECT_EQ(sockets::Connect(s, Loopback(silent.Port()), 200ms), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrTimedOut);
  sockets::CloseSocket(s);
}

TEST(SocketsReceive, WaitsAtMostItsTimeOut) {
  TStarted started;
  // The byte comes after 300 ms, later than the first two receives wait. The connection is then
  // held open, so that no receive can end because of a close.
  TTimeServer server(TReply::Bytes({7}).After(300ms).HoldOpen());
  TConnected client(server.Port());
  char byte = 0;
  // A time-out of zero only asks whether something is there, and has its own error code: would
  // block, not timed out.
  EXPECT_EQ(sockets::Receive(client.socket, &byte, 1, 0ms), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrWouldBlock);
  EXPECT_EQ(sockets::Receive(client.socket, &byte, 1, 50ms), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrTimedOut);
  // The two receives that gave up have not harmed the connection, and the byte still arrives.
  EXPECT_EQ(sockets::Receive(client.socket, &byte, 1, 2s), 1);
  EXPECT_EQ(byte, 7);
}

TEST(SocketsReceive, ReportsTheCloseAsZeroAndAResetAsAnError) {
  TStarted started;
  {
    TTimeServer server(TReply::Bytes({1, 2}));
    TConnected client(server.Port());
    char buffer[8];
    // A receive returns what has arrived and does not wait to fill the buffer: 2 of 8 bytes.
    EXPECT_EQ(sockets::Receive(client.socket, buffer, sizeof buffer, 2s), 2);
    EXPECT_EQ(sockets::Receive(client.socket, buffer, sizeof buffer, 2s), 0);
  }
  // Ends the test here under Wine; the orderly close above has been checked by then.
  if (fixtures::RunsUnderWine()) GTEST_SKIP() << "Wine closes a socket gracefully whatever its linger, so no reset";
  {
    TTimeServer server(TReply::Bytes({}).UntilReleased().Reset());
    TConnected client(server.Port());
    // Only now may the server reset the connection. A reset before the connect is through would
    // make TConnected fail instead.
    server.Release();
    char buffer[8];
    EXPECT_EQ(sockets::Receive(client.socket, buffer, sizeof buffer, 2s), -1);
    EXPECT_EQ(sockets::LastError(), sockets::kErrConnectionReset);
  }
}

// On POSIX a write to a broken connection raises SIGPIPE, which by default ends the process. That
// the checks after the loop are reached at all is part of the test.
TEST(SocketsSend, ToAPeerThatIsGoneFailsWithoutASignal) {
  TStarted started;
  // Held until the connect is through: a reset that came first would fail it.
  TTimeServer server(TReply::Bytes({}).UntilReleased().Reset());
  TConnected client(server.Port());
  server.Release();
  // The reset arrives when the server thread gets to it; a busy machine may
  // take a while, so keep sending for up to two seconds.
  int result = 0;
  // A send can succeed after the peer is gone, because it only hands the bytes to the system. The
  // loop therefore goes on until a send fails.
  for (int i = 0; i < 200 && result >= 0; ++i) {
    std::this_thread::sleep_for(10ms);
    result = sockets::Send(client.socket, "ping", 4, 1s);
  }
  EXPECT_EQ(result, -1);
  const int error = sockets::LastError();
  // Which code comes depends on whether the send meets the reset itself or a connection already
  // known to be broken.
  EXPECT_TRUE(error == sockets::kErrConnectionReset || error == sockets::kErrShutDown) << error;
}

TEST(SocketsPeerName, SaysNotConnectedForAFreshSocket) {
  TStarted started;
  const sockets::TSocket s = sockets::NewStreamSocket();
  sockets::TSockAddrIn peer;
  EXPECT_EQ(sockets::GetPeerName(s, peer), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrNotConnected);
  sockets::CloseSocket(s);

  TTimeServer server(TReply::Bytes({}).HoldOpen());
  TConnected client(server.Port());
  ASSERT_EQ(sockets::GetPeerName(client.socket, peer), 0);
  // GetPeerName fills the address in network byte order, as Loopback does, so it is converted
  // before comparing.
  EXPECT_EQ(sockets::NetToHost16(peer.Port), server.Port());
  EXPECT_EQ(sockets::NetToHost32(peer.Address), 0x7F000001u);
}

TEST(SocketsCancel, EndsAWaitInProgressAndOnlyThat) {
  TStarted started;
  EXPECT_FALSE(sockets::IsBlocking());
  // With no wait in progress there is nothing to cancel, and the call fails instead of being kept
  // for the next wait.
  EXPECT_EQ(sockets::CancelBlockingCall(), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrInvalidArgument);

  TTimeServer server(TReply::Bytes({}).HoldOpen());
  TConnected client(server.Port());
  auto waiting = std::async(std::launch::async, [&] {
    char byte = 0;
    const int result = sockets::Receive(client.socket, &byte, 1, sockets::kWaitForever);
    // Read on the waiting thread straight after the receive, before another socket call there can
    // replace it.
    return std::make_pair(result, sockets::LastError());
  });
  // IsBlocking also sees the waits of other threads. The cancel must not come before the receive
  // waits, since it would be refused as above.
  ASSERT_TRUE(orvale_test::WaitUntil(sockets::IsBlocking)) << "the receive never waited";
  EXPECT_EQ(sockets::CancelBlockingCall(), 0);
  // Limits the wait to five seconds, where get alone would block for as long as the receive does.
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), std::make_pair(-1, int(sockets::kErrInterrupted)));
  // The cancel is spent: the next wait runs its course.
  char byte = 0;
  EXPECT_EQ(sockets::Receive(client.socket, &byte, 1, 30ms), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrTimedOut);
}

// What the tray program gives as the cancel descriptor: the read end of a
// pipe on POSIX, a loopback datagram socket connected to itself on Windows.
class TCancelPair {
public:
  TCancelPair() {
#ifdef _WIN32
    // One socket serves as both ends. Binding with port 0 lets the system choose a free port,
    // getsockname tells which, and connecting to that address makes whatever is sent come back to
    // the same socket.
    const int s = static_cast<int>(socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = sockets::HostToNet32(0x7F000001);
    int length = sizeof sin;
    if (bind(static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&sin), sizeof sin) == 0 &&
        getsockname(static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&sin), &length) == 0 &&
        connect(static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&sin), sizeof sin) == 0)
      read_ = write_ = s;
#else
    int pair[2];
    // If the pair cannot be made, both members stay -1, which the test checks through ReadEnd.
    if (::pipe(pair) == 0) {
      read_ = pair[0];
      write_ = pair[1];
    }
#endif
  }
  ~TCancelPair() {
#ifdef _WIN32
    // Both members name the same socket here, so it is closed once.
    closesocket(static_cast<SOCKET>(read_));
#else
    ::close(read_);
    ::close(write_);
#endif
  }
  int ReadEnd() const { return read_; }
  // Puts in a single byte, which keeps the read end readable until Read takes it.
  bool Write() const {
#ifdef _WIN32
    return send(static_cast<SOCKET>(write_), "x", 1, 0) == 1;
#else
    return ::write(write_, "x", 1) == 1;
#endif
  }
  // Takes one byte, and blocks if none has been written.
  bool Read() const {
    char byte = 0;
#ifdef _WIN32
    return recv(static_cast<SOCKET>(read_), &byte, 1, 0) == 1;
#else
    return ::read(read_, &byte, 1) == 1;
#endif
  }

private:
  int read_ = -1, write_ = -1;
};

TEST(SocketsCancel, AReadableCancelDescriptorEndsEveryWaitUntilItIsRead) {
  TStarted started;
  TCancelPair pair;
  ASSERT_GE(pair.ReadEnd(), 0);
  // This applies to the waits of all threads: the receive on the other thread below ends through
  // it too.
  sockets::SetCancelDescriptor(pair.ReadEnd());
  TTimeServer server(TReply::Bytes({}).HoldOpen());
  TConnected client(server.Port());
  char byte = 0;
  // Nothing readable: the wait runs its course.
  EXPECT_EQ(sockets::Receive(client.socket, &byte, 1, 30ms), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrTimedOut);

  // Becomes readable during a wait without end.
  auto waiting = std::async(std::launch::async, [&] {
    char b = 0;
    const int result = sockets::Receive(client.socket, &b, 1, sockets::kWaitForever);
    return std::make_pair(result, sockets::LastError());
  });
  ASSERT_TRUE(orvale_test::WaitUntil(sockets::IsBlocking)) << "the receive never waited";
  // The sockets layer notices that the descriptor is readable but does not read from it. The byte
  // therefore stays and goes on cancelling, unlike CancelBlockingCall, which ends one wait.
  ASSERT_TRUE(pair.Write());
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), std::make_pair(-1, int(sockets::kErrInterrupted)));
  // Still readable: a lookup or wait that starts now ends at once, whatever
  // its time-out.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sockets::Receive(client.socket, &byte, 1, 20s), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrInterrupted);
  std::vector<std::uint32_t> addresses;
  EXPECT_EQ(sockets::LookupHost("localhost", addresses, 20s), sockets::kErrInterrupted);
  // The receive and the lookup could each take 20 seconds, so finishing both within two shows that
  // neither waited.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

  // Taken by its owner: waits run their course again.
  ASSERT_TRUE(pair.Read());
  EXPECT_EQ(sockets::Receive(client.socket, &byte, 1, 30ms), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrTimedOut);
  // Given up before the pair closes it. Later waits would otherwise watch a number that is closed
  // or already used for something else.
  sockets::SetCancelDescriptor(-1);
}

// One piece of work's own cancel ends the waits of its threads, and only
// theirs: another thread's wait on the same server runs its course.
TEST(SocketsCancel, AnOwnCancellerEndsTheWaitsOfItsScopeAndNoOthers) {
  TStarted started;
  TTimeServer server(TReply::Bytes({}).HoldOpen());
  TConnected mine(server.Port()), other(server.Port());
  sockets::TCanceller canceller;
  ASSERT_GE(canceller.Descriptor(), 0);
  auto waiting = std::async(std::launch::async, [&] {
    // Made inside the thread whose waits it is to end, because a scope ties the canceller to the
    // thread that holds it.
    const sockets::TCancelScope scope(canceller);
    char byte = 0;
    const int result = sockets::Receive(mine.socket, &byte, 1, sockets::kWaitForever);
    const int error = sockets::LastError();
    // Cancelled for good: a wait that starts later ends at once too.
    const int again = sockets::Receive(mine.socket, &byte, 1, 20s);
    return std::make_tuple(result, error, again, sockets::LastError(), sockets::ThreadCancelled());
  });
  auto unrelated = std::async(std::launch::async, [&] {
    char byte = 0;
    // Has no scope, so it must end by its own 300 ms with the time-out code, although the cancel
    // falls within that time.
    const int result = sockets::Receive(other.socket, &byte, 1, 300ms);
    return std::make_pair(result, sockets::LastError());
  });
  ASSERT_TRUE(orvale_test::WaitUntil(sockets::IsBlocking)) << "the receive never waited";
  // IsBlocking may be true because of either thread, so the other one gets a moment to start
  // waiting as well. If the scoped thread were still late, its receive would end at once, as the
  // cancel lasts.
  std::this_thread::sleep_for(20ms);
  const auto start = std::chrono::steady_clock::now();
  canceller.Cancel();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(waiting.get(), std::make_tuple(-1, int(sockets::kErrInterrupted), -1, int(sockets::kErrInterrupted), true));
  EXPECT_EQ(unrelated.get(), std::make_pair(-1, int(sockets::kErrTimedOut)));
  EXPECT_TRUE(canceller.Cancelled());
  EXPECT_FALSE(sockets::ThreadCancelled());  // this thread holds no scope
}

TEST(SocketsPollSet, ReportsTheReadySocketsANotifyAndACancel) {
  TStarted started;
  // Both servers hold their connections open, since a close would make a socket readable too. Only
  // the second one sends something.
  TTimeServer quiet(TReply::Bytes({}).HoldOpen()), talking(TReply::Bytes({1, 2}).HoldOpen());
  TConnected a(quiet.Port()), b(talking.Port());
  sockets::TPollSet poll;
  ASSERT_TRUE(poll.IsOpen());
  // The two flags ask for readable and for writable.
  ASSERT_EQ(poll.Watch(a.socket, true, false), 0);
  ASSERT_EQ(poll.Watch(b.socket, true, false), 0);
  std::vector<sockets::TPollSet::TEvent> events;
  // Wait returns the number of events. Only b has data, so there is exactly one.
  ASSERT_EQ(poll.Wait(events, 5s), 1);
  EXPECT_EQ(events[0].Socket, b.socket);
  EXPECT_TRUE(events[0].Readable);
  char bytes[4];
  EXPECT_EQ(sockets::ReceiveNow(b.socket, bytes, sizeof bytes), 2);
  // ReceiveNow does not wait. The error shows that b is drained, without which the waits below
  // would report it again.
  EXPECT_EQ(sockets::ReceiveNow(b.socket, bytes, sizeof bytes), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrWouldBlock);
  // Nothing more: the time-out passes, or a Notify ends the wait early.
  EXPECT_EQ(poll.Wait(events, 50ms), 0);
  // Comes before the wait it is to end and is not lost: the next Wait returns at once, with no
  // events, long before its 20 seconds.
  poll.Notify();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(poll.Wait(events, 20s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // A socket watched for writing is ready at once.
  ASSERT_EQ(poll.Watch(a.socket, false, true), 0);
  // The second Watch replaced what was asked for a, from reading to writing. Its send buffer is
  // empty, so it can be written to immediately.
  ASSERT_EQ(poll.Wait(events, 5s), 1);
  EXPECT_EQ(events[0].Socket, a.socket);
  EXPECT_TRUE(events[0].Writable);
  // A socket still watched for writing would be ready at once, and the last wait would end with an
  // event instead of through the cancel.
  poll.Forget(a.socket);
  poll.Forget(b.socket);
  // Its thread's cancel ends the wait, as it ends any other.
  sockets::TCanceller canceller;
  canceller.Cancel();
  const sockets::TCancelScope scope(canceller);
  // A cancelled wait returns -1, which sets it apart from the 0 of a time-out or a Notify. The
  // cancel was made before the scope began and still counts.
  EXPECT_EQ(poll.Wait(events, 20s), -1);
  EXPECT_EQ(sockets::LastError(), sockets::kErrInterrupted);
}

TEST(SocketsByteOrder, PutsTheMostSignificantByteFirst) {
  const std::uint32_t net = sockets::HostToNet32(0x0A000005);
  // Looks at the bytes as they lie in memory, which must be 0A 00 00 05 on any machine. Converting
  // there and back alone would also succeed if no bytes were swapped at all.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&net);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[3], 0x05);
  const std::uint16_t port = sockets::HostToNet16(37);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&port)[1], 37);
  EXPECT_EQ(sockets::NetToHost16(port), 37);
  EXPECT_EQ(sockets::NetToHost32(net), 0x0A000005u);
}

}  // namespace
