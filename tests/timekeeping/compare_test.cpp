// Comparing servers: which answers agree, the verdict, and every server
// asked at once against scripted loopback servers and a real chronyd.
#include "timekeeping/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#ifndef _WIN32
#include "fixtures/chrony_server.h"
#endif

namespace {

using namespace std::chrono_literals;
using fixtures::TReply;
using fixtures::TSntpReply;
using fixtures::TSntpServer;
using fixtures::TTimeServer;

constexpr std::int64_t kMs = 1'000'000;

std::optional<TOffsetInterval> At(std::int64_t offset_ms, std::int64_t half_ms) {
  return TOffsetInterval{offset_ms * kMs, half_ms * kMs};
}
// A Time Protocol answer: whole seconds, half a second either way.
std::optional<TOffsetInterval> Whole(std::int64_t offset_ms) {
  return TOffsetInterval{offset_ms * kMs, 501 * kMs, true};
}

TEST(Selection, TheLargestSetWhoseIntervalsShareAPointAgrees) {
  struct TCase {
    const char* name;
    std::vector<std::optional<TOffsetInterval>> answers;
    std::size_t agreeing;
    bool majority;
    std::vector<bool> agrees;
    std::int64_t offset_ms;  // the median of the agreeing offsets
  };
  const auto none = std::optional<TOffsetInterval>{};
  const std::vector<TCase> cases = {
      {"all agree", {At(10, 5), At(12, 5), At(8, 5)}, 3, true, {true, true, true}, 10},
      {"one liar among five",
       {At(1, 10), At(-2, 10), At(2000, 10), At(3, 10), At(1, 10)},
       4,
       true,
       {true, true, false, true, true},
       1},
      {"two cliques of equal size",
       {At(0, 5), At(2, 5), At(100, 5), At(102, 5)},
       2,
       false,
       {true, true, false, false},
       1},
      {"intervals touching at one point", {At(0, 5), At(10, 5)}, 2, true, {true, true}, 5},
      {"just apart", {TOffsetInterval{0, 5 * kMs}, TOffsetInterval{10 * kMs + 1, 5 * kMs}}, 1, false, {true, false}, 0},
      // A Time Protocol answer, wide, among sharp SNTP ones: it agrees, and
      // the sharp ones alone give the offset.
      {"a Time Protocol answer among SNTP answers",
       {At(40, 2), Whole(300), At(41, 2), At(39, 2)},
       4,
       true,
       {true, true, true, true},
       40},
      {"a Time Protocol liar", {At(40, 2), Whole(3000), At(40, 2)}, 2, true, {true, false, true}, 40},
      {"Time Protocol answers alone", {Whole(1000), Whole(1200), Whole(5000)}, 2, true, {true, true, false}, 1100},
      {"no answer at all", {none, none, none}, 0, false, {false, false, false}, 0},
      {"the silent do not count", {none, At(5, 1), none}, 1, true, {false, true, false}, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TSelection s = SelectAgreeing(c.answers);
    EXPECT_EQ(s.Agreeing, c.agreeing);
    EXPECT_EQ(s.Majority, c.majority);
    EXPECT_EQ(s.Agrees, c.agrees);
    if (c.agreeing > 0) {
      EXPECT_EQ(s.OffsetNs, c.offset_ms * kMs);
    }
  }
}

TEST(Selection, TheSharedPartLiesInEveryAgreeingInterval) {
  const TSelection s = SelectAgreeing({At(0, 10), At(5, 10), At(8, 10), At(500, 10)});
  EXPECT_EQ(s.LowNs, -2 * kMs);
  EXPECT_EQ(s.HighNs, 10 * kMs);
}

TEST(Selection, TheVerdictSaysHowManyAgreeAndWhichWayTheClockIsOff) {
  struct TCase {
    std::vector<std::optional<TOffsetInterval>> answers;
    int decimals;
    const char* text;
  };
  const std::vector<TCase> cases = {
      {{At(42, 5), At(42, 5), At(2000, 5)}, 3, "2 of 3 servers agree: your clock is 0.042 s slow"},
      {{At(-1250, 5), At(-1250, 5)}, 3, "2 of 2 servers agree: your clock is 1.250 s fast"},
      {{TOffsetInterval{123456, 1000}}, 6, "1 of 1 server agrees: your clock is 0.000123 s slow"},
      {{TOffsetInterval{400000, 1000}, TOffsetInterval{400000, 1000}},
       3,
       "2 of 2 servers agree: your clock is right (0.000 s)"},
      {{At(0, 5), At(100, 5)}, 3, "No majority agrees: at most 1 of 2 servers agree"},
      {{std::nullopt}, 3, "No server answered"},
  };
  for (const TCase& c : cases) EXPECT_EQ(VerdictText(SelectAgreeing(c.answers), c.decimals), c.text);
}

TEST(Selection, IntervalsFollowEachProtocolsPrecision) {
  TTimeReading sntp;
  sntp.Measured = true;
  sntp.RootDelayNs = 10 * kMs;
  sntp.RootDispersionNs = 3 * kMs;
  EXPECT_EQ(ReadingInterval(sntp, 7 * kMs, 4 * kMs).HalfWidthNs, 2 * kMs + 5 * kMs + 3 * kMs);
  const TTimeReading rfc868;
  EXPECT_EQ(ReadingInterval(rfc868, 0, 20 * kMs).HalfWidthNs, 10 * kMs + 500 * kMs);
}

// The PC clock as the system has it; read from many threads at once.
class TRealClock final : public TSystemClock {
public:
  TDateTime Now() override { return ::Now(); }

protected:
  void StepBy(std::int64_t) override { ADD_FAILURE() << "a comparison set the clock"; }
};

std::string Ntp(const TSntpServer& server) { return "ntp://127.0.0.1:" + std::to_string(server.Port()); }

// An honest server a little off, as far from its reference as it says.
TSntpReply Honest(std::int64_t offset_ms) {
  TSntpReply reply = TSntpReply::Good(offset_ms * kMs);
  reply.Fields.RootDispersion = 5 * 65536 / 1000;  // 5 ms in 16.16 seconds
  return reply;
}

TServerComparison::TOptions Options(std::chrono::milliseconds timeout) {
  TServerComparison::TOptions options;
  options.Timeout = timeout;
  options.BuildDate = EncodeDate(2000, 1, 1);
  return options;
}

TEST(Comparison, NamesTheLiarAndTheSilentAndCombinesTheRest) {
  TSntpServer a(Honest(0)), b(Honest(2)), c(Honest(-2)), d(Honest(0));
  TTimeServer e(TReply::CurrentTime(0));  // Time Protocol, to the second
  TSntpServer liar(Honest(2000)), silent(TSntpReply::Drop());
  TRealClock clock;
  auto options = Options(1500ms);
  options.Port = e.Port();  // the one entry that names no port
  std::vector<TCompareEntry> entries = {{"A", Ntp(a)},      {"B", Ntp(b)},       {"C", Ntp(c)},          {"D", Ntp(d)},
                                        {"E", "127.0.0.1"}, {"Liar", Ntp(liar)}, {"Silent", Ntp(silent)}};
  std::atomic<int> callbacks{0}, last{0}, foreign{0};
  std::atomic<std::uint64_t> indices{0};
  const auto start = std::chrono::steady_clock::now();
  TServerComparison comparison(entries, clock, options);
  comparison.Start([&, generation = comparison.Generation()](const TComparisonReport& report) {
    ++callbacks;
    if (report.Finished) ++last;
    if (report.Generation != generation) ++foreign;
    indices |= 1u << report.Index;
  });
  comparison.Wait();
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(comparison.Finished());
  // One report an answer, each entry's once, the last one marked as such.
  EXPECT_EQ(callbacks.load(), 7);
  EXPECT_EQ(indices.load(), 0x7Fu);
  EXPECT_EQ(last.load(), 1);
  EXPECT_EQ(foreign.load(), 0);
  // Every comparison has a number of its own.
  EXPECT_NE(TServerComparison({}, clock, options).Generation(), comparison.Generation());

  const std::vector<TServerAnswer> answers = comparison.Answers();
  const TSelection s = SelectAnswers(answers);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(answers[i].State, TAnswerState::Answered) << answers[i].Outcome;
  EXPECT_EQ(answers[4].Protocol, TTimeProtocol::TimeProtocol);
  EXPECT_EQ(answers[6].State, TAnswerState::Failed);
  EXPECT_EQ(answers[6].Outcome, "no answer");
  EXPECT_EQ(s.Agrees, (std::vector<bool>{true, true, true, true, true, false, false}));
  EXPECT_TRUE(s.Majority);
  EXPECT_EQ(VerdictText(s).rfind("5 of 6 servers agree: your clock is ", 0), 0u) << VerdictText(s);
  // Within a millisecond of the truth, give or take what a busy machine adds
  // to the round trips (an answer can be off by half its delay).
  std::int64_t widest = 0;
  for (std::size_t i = 0; i < 4; ++i) widest = std::max(widest, answers[i].DelayNs / 2);
  EXPECT_LT(std::llabs(s.OffsetNs), kMs + widest) << s.OffsetNs;
  EXPECT_LE(std::llabs(answers[5].OffsetNs - 2000 * kMs), kMs + answers[5].DelayNs / 2) << answers[5].OffsetNs;
  // All at once: the silent server's time-out, not the sum of all.
  EXPECT_LT(took, 1500ms + 2000ms);
}

TEST(Comparison, OutcomesSayWhyAServerWasNotHeard) {
  TSntpServer kiss(TSntpReply::Kiss("RATE"));
  TNtpTimestamp early{0x80000000u, 0};  // 1968: long before any build
  TSntpServer old(TSntpReply::At(early, early));
  TRealClock clock;
  TServerComparison comparison({{"kiss", Ntp(kiss)}, {"old", Ntp(old)}, {"bad", "ftp://example"}}, clock,
                               Options(1000ms));
  comparison.Start();
  comparison.Wait();
  const auto answers = comparison.Answers();
  EXPECT_EQ(answers[0].Outcome, "kiss-o'-death RATE");
  EXPECT_EQ(answers[1].Outcome, "before the build date");
  EXPECT_EQ(answers[2].State, TAnswerState::Failed);
  EXPECT_NE(answers[2].Outcome.find("only ntp://"), std::string::npos) << answers[2].Outcome;
  EXPECT_EQ(VerdictText(SelectAnswers(answers)), "No server answered");
}

// A source that answers after a pause and counts how many fetches overlap.
class TCountingSource final : public TTimeSource {
public:
  TCountingSource(std::atomic<int>& running, std::atomic<int>& peak, std::atomic<int>& calls)
      : running_(running), peak_(peak), calls_(calls) {}
  TTimeReading Fetch(const std::string&, TSystemClock& clock) override {
    const int now = ++running_;
    int seen = peak_.load();
    while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
    }
    ++calls_;
    std::this_thread::sleep_for(30ms);
    --running_;
    TTimeReading reading;
    reading.ServerTime = clock.Now();
    reading.Measured = true;
    return reading;
  }

private:
  std::atomic<int>& running_;
  std::atomic<int>& peak_;
  std::atomic<int>& calls_;
};

TEST(Comparison, AsksAtMostTheBoundAtOnceAndEveryEntryOnce) {
  std::atomic<int> running{0}, peak{0}, calls{0};
  TRealClock clock;
  auto options = Options(1000ms);
  options.Parallel = 3;
  std::vector<TCompareEntry> entries(10, {"x", "ntp://127.0.0.1:9"});
  TServerComparison comparison(entries, clock, options, [&](const TServerComparison::TOptions&) {
    return std::make_unique<TCountingSource>(running, peak, calls);
  });
  comparison.Start();
  comparison.Wait();
  EXPECT_EQ(calls.load(), 10);
  EXPECT_EQ(peak.load(), 3);
  EXPECT_EQ(SelectAnswers(comparison.Answers()).Agreeing, 10u);
}

TEST(Comparison, ACancelStartsNothingMoreAndReportsNothingMore) {
  std::atomic<int> running{0}, peak{0}, calls{0}, callbacks{0};
  TRealClock clock;
  auto options = Options(1000ms);
  options.Parallel = 2;
  std::vector<TCompareEntry> entries(20, {"x", "ntp://127.0.0.1:9"});
  {
    TServerComparison comparison(entries, clock, options, [&](const TServerComparison::TOptions&) {
      return std::make_unique<TCountingSource>(running, peak, calls);
    });
    comparison.Start([&callbacks](const TComparisonReport&) { ++callbacks; });
    std::this_thread::sleep_for(45ms);
    comparison.Cancel();
    const int reported = callbacks.load();
    comparison.Wait();
    EXPECT_EQ(callbacks.load(), reported);
    EXPECT_FALSE(comparison.Finished());
  }
  EXPECT_LT(calls.load(), 10);
}

// Answers "ntp://now" at once, 5 s ahead, and "ntp://later" once released.
class TGatedSource final : public TTimeSource {
public:
  explicit TGatedSource(std::atomic<bool>& open) : open_(open) {}
  TTimeReading Fetch(const std::string& host, TSystemClock& clock) override {
    if (host == "ntp://later")
      while (!open_.load()) std::this_thread::sleep_for(1ms);
    TTimeReading reading;
    reading.ServerTime = clock.Now() + 5.0 / 86400;
    reading.Measured = true;
    reading.OffsetNs = 5000 * kMs;
    return reading;
  }

private:
  std::atomic<bool>& open_;
};

TEST(Comparison, AStepShiftsTheAnswersInAndFailsTheFetchesItCrossed) {
  std::atomic<bool> open{false};
  std::atomic<int> answered{0};
  TRealClock clock;
  TServerComparison comparison(
      {{"Now", "ntp://now"}, {"Later", "ntp://later"}}, clock, Options(1000ms),
      [&open](const TServerComparison::TOptions&) { return std::make_unique<TGatedSource>(open); });
  comparison.Start([&answered](const TComparisonReport&) { ++answered; });
  while (answered.load() < 1) std::this_thread::sleep_for(1ms);
  comparison.ClockStepped(5000 * kMs);
  open = true;
  comparison.Wait();
  const std::vector<TServerAnswer> answers = comparison.Answers();
  EXPECT_EQ(answers[0].State, TAnswerState::Answered);
  EXPECT_EQ(answers[0].OffsetNs, 0);
  EXPECT_EQ(answers[0].Interval.OffsetNs, 0);
  EXPECT_EQ(answers[1].State, TAnswerState::Failed);
  EXPECT_EQ(answers[1].Outcome, "the clock was set meanwhile");
}

#ifndef _WIN32
TEST(Comparison, ARealServerAgreesWithTheScriptedOnes) {
  fixtures::TChronyServer chrony;
  if (!chrony.Available()) GTEST_SKIP() << chrony.Why();
  TSntpServer a(Honest(0)), b(Honest(0)), liar(Honest(-3000));
  TRealClock clock;
  TServerComparison comparison({{"chrony", "ntp://127.0.0.1:" + std::to_string(chrony.Port())},
                                {"A", Ntp(a)},
                                {"B", Ntp(b)},
                                {"Liar", Ntp(liar)}},
                               clock, Options(2000ms));
  comparison.Start();
  comparison.Wait();
  const auto answers = comparison.Answers();
  ASSERT_EQ(answers[0].State, TAnswerState::Answered) << answers[0].Outcome;
  EXPECT_EQ(answers[0].Reading.Stratum, 8);
  // chronyd keeps this machine's time: its offset is what the wire adds,
  // within a millisecond give or take half its round trip on a busy machine.
  EXPECT_LT(std::llabs(answers[0].OffsetNs), kMs + answers[0].DelayNs / 2)
      << answers[0].OffsetNs << " delay " << answers[0].DelayNs;
  const TSelection s = SelectAnswers(answers);
  EXPECT_EQ(s.Agrees, (std::vector<bool>{true, true, true, false}));
}
#endif

}  // namespace
