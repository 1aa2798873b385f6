// Many time servers asked at once: each reply through the protocols' own
// checks (the same words as the blocking clients), every server within the
// one time-out whatever the others do, the handle budget kept, and a cancel
// that ends the run at once.
#include "net/timequeries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#include "support/fetch_error.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TReply;
using fixtures::TSntpReply;
using fixtures::TSntpServer;
using fixtures::TTimeServer;

// Bytes BC 17 C2 00: 2000-01-01 00:00:00 UTC.
constexpr std::uint32_t kSeconds2000 = 0xBC17C200u;

TTimeQuery Time(std::uint16_t port, std::string host = "127.0.0.1") {
  return {TQueryProtocol::TimeProtocol, std::move(host), port};
}
TTimeQuery Sntp(std::uint16_t port) { return {TQueryProtocol::Sntp, "127.0.0.1", port}; }

// Every result, in the queries' order, and how long the run took.
struct TRunResults {
  std::vector<TQueryResult> results;
  std::vector<int> calls;  // done calls per query
  std::chrono::steady_clock::duration took{};
};

TRunResults RunAll(const std::vector<TTimeQuery>& queries, std::chrono::milliseconds timeout,
                   std::size_t max_sockets = 0) {
  TRunResults run;
  run.results.resize(queries.size());
  run.calls.assign(queries.size(), 0);
  TQueryOptions options;
  options.Timeout = timeout;
  options.MaxSockets = max_sockets;
  const auto start = std::chrono::steady_clock::now();
  RunTimeQueries(queries, options, [&](std::size_t i, TQueryResult result) {
    ++run.calls.at(i);
    run.results[i] = std::move(result);
  });
  run.took = std::chrono::steady_clock::now() - start;
  return run;
}

// The result's error as FetchError words it.
std::string ErrorOf(const TQueryResult& result) {
  if (!result.Error) return "";
  try {
    std::rethrow_exception(result.Error);
  } catch (const ESocketError& e) {
    return "socket error " + std::to_string(e.ErrorCode);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "?";
}

// A Time Protocol reply read here passes T_Time's checks and fails with
// T_Time's words: the same servers, both ways.
TEST(TimeQueries, ATimeProtocolReplyIsCheckedAsTheClientChecksIt) {
  fixtures::TRefusingPort refusing;
  const TReply cases[] = {
      TReply::Seconds(kSeconds2000),
      TReply::Bytes({}),
      TReply::Bytes({0xBC, 0x17, 0xC2}),
      TReply::Bytes({0x00, 0x00, 0x00, 0x00, 0x01}),
      TReply::Seconds(0),
      TReply::Bytes(std::vector<std::uint8_t>(1 << 20, 0x42)),
      TReply::Bytes({}).StreamForever(),
      TReply::Seconds(kSeconds2000).Gap(20ms),
      TReply::Bytes({}).HoldOpen(),
      TReply::Bytes({0xBC, 0x17, 0xC2}).HoldOpen(),
      TReply::Seconds(kSeconds2000).HoldOpen(),
      TReply::Seconds(kSeconds2000).Gap(200ms),
  };
  for (const TReply& reply : cases) {
    TTimeServer server(reply);
    T_Time client;
    client.Hostname = "127.0.0.1";
    client.Port = server.Port();
    client.Timeout = 400ms;
    const std::string expected = orvale_test::FetchError(client);
    const TRunResults run = RunAll({Time(server.Port())}, 400ms);
    EXPECT_EQ(ErrorOf(run.results[0]), expected);
    if (expected.empty()) {
      EXPECT_EQ(run.results[0].ServerTime, client.ServerTime);
      EXPECT_EQ(run.results[0].Peer.Port, server.Port());
    }
  }
  T_Time client;
  client.Hostname = "127.0.0.1";
  client.Port = refusing.Port();
  const TRunResults run = RunAll({Time(refusing.Port()), Time(refusing.Port(), "")}, 400ms);
  EXPECT_EQ(ErrorOf(run.results[0]), orvale_test::FetchError(client));
  EXPECT_EQ(ErrorOf(run.results[1]), "Couldn't resolve hostname ");
}

// The silent do not hold up the rest: every query within its time-out of
// its start, each answered once, all of them together within about one.
TEST(TimeQueries, EveryServerIsAskedAtOnce) {
  TSntpServer good(TSntpReply::Good(250'000'000)), silent(TSntpReply::Drop());
  TTimeServer hanging(TReply::Bytes({}).HoldOpen()), answering(TReply::Seconds(kSeconds2000));
  fixtures::TRefusingPort refusing;
  std::vector<TTimeQuery> queries;
  for (int i = 0; i < 20; ++i) {
    queries.push_back(Sntp(silent.Port()));
    queries.push_back(Time(hanging.Port()));
    queries.push_back(Sntp(good.Port()));
    queries.push_back(Time(answering.Port(), "localhost"));
    queries.push_back(Time(refusing.Port(), "localhost"));
  }
  const TRunResults run = RunAll(queries, 1000ms);
  for (std::size_t i = 0; i < queries.size(); ++i) {
    EXPECT_EQ(run.calls[i], 1) << i;
    const std::string error = ErrorOf(run.results[i]);
    switch (i % 5) {
      case 0:
        EXPECT_EQ(error, "No reply from host 127.0.0.1 within 1 s") << i;
        break;
      case 1:
        EXPECT_EQ(error, "Timed out after 1 s waiting for data from host 127.0.0.1") << i;
        break;
      case 2:
        ASSERT_EQ(error, "") << i;
        EXPECT_NEAR(static_cast<double>(run.results[i].Measure.OffsetNs), 250e6,
                    5e6 + static_cast<double>(run.results[i].Measure.DelayNs));
        break;
      case 3:
        ASSERT_EQ(error, "") << i;
        EXPECT_EQ(run.results[i].ServerTime, TimeProtocolToDateTime(kSeconds2000));
        break;
      case 4:
        EXPECT_EQ(error, "socket error 10061") << i;
        break;
    }
  }
  // One time-out, not one for each silent server in turn.
  EXPECT_LT(run.took, 1000ms + 1500ms);
}

// No more at once than the budget: the rest start as others end, so a list
// longer than the budget still ends, its queries each within a time-out.
TEST(TimeQueries, NoMoreAtOnceThanTheBudget) {
  TTimeServer hanging(TReply::Bytes({}).HoldOpen());
  const std::vector<TTimeQuery> queries(6, Time(hanging.Port()));
  auto running = std::async(std::launch::async, [&] { return RunAll(queries, 400ms, 2); });
  ASSERT_TRUE(orvale_test::WaitUntil([&] { return hanging.Connections() >= 2; }));
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(hanging.Connections(), 2);
  const TRunResults run = running.get();
  EXPECT_EQ(hanging.Connections(), 6);
  for (const TQueryResult& result : run.results)
    EXPECT_EQ(ErrorOf(result), "Timed out after 0.4 s waiting for data from host 127.0.0.1");
  EXPECT_GE(run.took, 3 * 400ms - 50ms);
}

// The thread's own cancel ends the run at once and reports nothing more.
TEST(TimeQueries, ACancelEndsTheRunWithoutAWord) {
  TSntpServer silent(TSntpReply::Drop());
  sockets::TCanceller canceller;
  std::atomic<int> calls{0};
  auto running = std::async(std::launch::async, [&] {
    const sockets::TCancelScope scope(canceller);
    TQueryOptions options;
    options.Timeout = 30s;
    RunTimeQueries(std::vector<TTimeQuery>(5, Sntp(silent.Port())), options,
                   [&](std::size_t, const TQueryResult&) { ++calls; });
  });
  ASSERT_TRUE(orvale_test::WaitUntil([&] { return silent.Requests() >= 5; }));
  const auto start = std::chrono::steady_clock::now();
  canceller.Cancel();
  ASSERT_EQ(running.wait_for(5s), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(calls.load(), 0);
}

// The layer's cancel (the program's exit step) ends an SNTP fetch as it
// ends every blocking wait: with the cancelled call's code.
TEST(TimeQueries, TheLayersCancelEndsAFetchStillWaiting) {
  TSntpServer silent(TSntpReply::Drop());
  auto fetch = std::async(std::launch::async, [&] {
    T_Sntp client;
    client.Hostname = "127.0.0.1";
    client.Port = silent.Port();
    client.Timeout = 60s;
    return orvale_test::FetchError(client);
  });
  ASSERT_TRUE(orvale_test::WaitUntil([&] { return silent.Requests() > 0; }));
  ASSERT_TRUE(orvale_test::WaitUntil(sockets::IsBlocking));
  ASSERT_EQ(sockets::CancelBlockingCall(), 0);
  ASSERT_EQ(fetch.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(fetch.get(), "socket error 10004");
}

}  // namespace
