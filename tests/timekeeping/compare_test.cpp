// Comparing servers: which answers agree, the verdict, and every server
// asked at once against scripted loopback servers and a real chronyd.
#include "timekeeping/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/scoped_format_settings.h"
#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#include "net/sntp.h"
#include "platform/sockets.h"
#include "support/wait.h"
#include "timekeeping/clockcheck.h"
#include "timekeeping/secondstext.h"
#ifndef _WIN32
#include <sys/resource.h>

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

// One table for what the selection makes of a list: one vote a server
// (its copies named by the entry's text or by another form of its address),
// no verdict from a tie, the offset inside what the agreeing servers allow
// (the round trip counting in a witness's 1.5 s), and an unattended step
// only on a majority of the servers listed.
namespace table {

sockets::TSocketAddress At(const char* address, std::uint16_t port) {
  sockets::TSocketAddress peer;
  if (!sockets::ParseIPv6(address, peer)) peer = sockets::TSocketAddress::FromV4(sockets::InetAddr(address));
  peer.Port = port;
  return peer;
}

// An SNTP answer from `peer`: offset, round trip and root dispersion in ms.
TServerAnswer Sntp(const char* name, std::string host, sockets::TSocketAddress peer, double offset_ms,
                   double delay_ms = 2, double dispersion_ms = 5) {
  TServerAnswer a;
  a.Server = {name, std::move(host)};
  a.Protocol = TTimeProtocol::Sntp;
  a.Label = "label";
  a.Reading.Measured = true;
  a.Reading.OffsetNs = a.OffsetNs = static_cast<std::int64_t>(offset_ms * 1e6);
  a.Reading.DelayNs = a.DelayNs = static_cast<std::int64_t>(delay_ms * 1e6);
  a.Reading.RootDispersionNs = static_cast<std::int64_t>(dispersion_ms * 1e6);
  a.Reading.Peer = peer;
  JudgeAnswer(a);
  return a;
}

TServerAnswer Rfc868(const char* name, std::string host, sockets::TSocketAddress peer, double offset_ms,
                     double delay_ms = 10) {
  TServerAnswer a;
  a.Server = {name, std::move(host)};
  a.Protocol = TTimeProtocol::TimeProtocol;
  a.Label = "label";
  a.OffsetNs = static_cast<std::int64_t>(offset_ms * 1e6);
  a.DelayNs = static_cast<std::int64_t>(delay_ms * 1e6);
  a.Reading.Peer = peer;
  JudgeAnswer(a);
  return a;
}

TServerAnswer Refused(const char* name, std::string host) {
  TServerAnswer a;
  a.Server = {name, std::move(host)};
  a.Protocol = TTimeProtocol::Sntp;
  a.State = TAnswerState::Failed;
  a.Outcome = "Host refused the request (10061)";
  return a;
}

}  // namespace table

TEST(Selection, OneVoteAServerNoVerdictFromATieTheOffsetInsideAndAMajorityOfTheListed) {
  using namespace table;
  const auto lo = [](std::uint16_t port) { return At("127.0.0.1", port); };
  struct TCase {
    const char* name;
    std::vector<TServerAnswer> answers;
    std::size_t candidates, listed, agreeing;
    bool majority, tie, may_step;
    std::vector<std::optional<std::size_t>> same_as;  // empty: none
    const char* verdict;
  };
  const std::vector<TCase> cases = {
      {"all agree",
       {Sntp("A", "ntp://a", At("10.0.0.1", 123), 10), Sntp("B", "ntp://b", At("10.0.0.2", 123), 12)},
       2,
       2,
       2,
       true,
       false,
       true,
       {},
       "2 of 2 servers agree: your clock is 0.011 s slow"},
      // Was "3 of 5 servers agree: your clock is 500 s slow".
      {"a liar listed three times",
       {Sntp("A", "ntp://127.0.0.1:1001", lo(1001), 0), Sntp("B", "ntp://127.0.0.1:1002", lo(1002), 2),
        Sntp("Liar", "ntp://127.0.0.1:1003", lo(1003), 500'000),
        Sntp("Liar 2", "NTP://127.0.0.1:1003", lo(1003), 500'000),
        Sntp("Liar 3", "ntp://127.0.0.1:1003/", lo(1003), 500'000)},
       3,
       3,
       2,
       true,
       false,
       true,
       {std::nullopt, std::nullopt, std::nullopt, 2, 2},
       "2 of 3 servers agree: your clock is 0.001 s slow"},
      // Each form of this machine's address is one server.
      {"a liar as every form of the loopback",
       {Rfc868("Honest", "10.0.0.5", At("10.0.0.5", 37), 0), Rfc868("Honest too", "10.0.0.6", At("10.0.0.6", 37), 0),
        Rfc868("L1", "127.0.0.1", At("127.0.0.1", 37), 500'000), Rfc868("L2", "[::1]", At("::1", 37), 500'000),
        Rfc868("L3", "localhost", At("::1", 37), 500'000), Rfc868("L4", "127.1", At("127.0.0.1", 37), 500'000),
        Rfc868("L5", "2130706433", At("127.0.0.1", 37), 500'000),
        Rfc868("L6", "0x7f000001", At("::ffff:127.0.0.1", 37), 500'000)},
       3,
       3,
       2,
       true,
       false,
       true,
       {std::nullopt, std::nullopt, std::nullopt, 2, 2, 2, 2, 2},
       "2 of 3 servers agree: your clock is right (0.000 s)"},
      // A copy known only by its text: it did not answer, and counts once.
      {"a copy that failed",
       {Sntp("A", "ntp://Lab.example", lo(1001), 0), Refused("A again", "ntp://lab.example.")},
       1,
       2,
       1,
       true,
       false,
       false,
       {std::nullopt, std::nullopt},
       "1 of 1 server agrees: your clock is right (0.000 s) (1 of 2 listed servers answered)"},
      // Two groups of the largest size: the answer would depend on which
      // side the liars sit.
      {"one wide interval, two servers each side of it",
       {Sntp("Wide", "ntp://w", At("10.0.0.1", 123), 0, 2700, 50), Sntp("L1", "ntp://l1", At("10.0.0.2", 123), -700),
        Sntp("L2", "ntp://l2", At("10.0.0.3", 123), -700), Sntp("R1", "ntp://r1", At("10.0.0.4", 123), 700),
        Sntp("R2", "ntp://r2", At("10.0.0.5", 123), 700)},
       5,
       5,
       3,
       false,
       true,
       false,
       {},
       "No clear majority: 3 of 5 servers agree on one offset, as many on another"},
      // Was "3 of 5 agree: your clock is 0.500 s fast", the honest "disagrees".
      {"two colluding and a slow one bridging",
       {Sntp("H1", "ntp://h1", At("10.0.0.1", 123), 0), Sntp("H2", "ntp://h2", At("10.0.0.2", 123), 0),
        Sntp("C1", "ntp://c1", At("10.0.0.3", 123), -500), Sntp("C2", "ntp://c2", At("10.0.0.4", 123), -500),
        Sntp("Slow", "ntp://slow", At("10.0.0.5", 123), -250, 560, 10)},
       5,
       5,
       3,
       false,
       true,
       false,
       {},
       "No clear majority: 3 of 5 servers agree on one offset, as many on another"},
      // The shape of the shipped list: was "4 of 4 agree: your clock is 5.700
      // s slow". Half the 8.5 s round trip puts the liar beyond 1.5 s.
      {"three Time Protocol servers and a distant SNTP liar",
       {Rfc868("T1", "10.0.0.1", At("10.0.0.1", 37), 0), Rfc868("T2", "10.0.0.2", At("10.0.0.2", 37), 0),
        Rfc868("T3", "10.0.0.3", At("10.0.0.3", 37), 0),
        Sntp("Liar", "ntp://liar", At("10.0.0.4", 123), 5700, 8500, 1490)},
       3,
       4,
       3,
       true,
       false,
       true,
       {},
       "3 of 3 servers agree: your clock is right (0.000 s) (3 of 4 listed servers answered)"},
      // Was 0.745 s: the median of the two, outside what the honest one allows.
      {"one honest and one wide liar",
       {Sntp("Honest", "ntp://h", At("10.0.0.1", 123), 0), Sntp("Liar", "ntp://l", At("10.0.0.2", 123), 1490, 0, 1490)},
       2,
       2,
       2,
       true,
       false,
       true,
       {},
       "2 of 2 servers agree: your clock is 0.006 s slow"},
      // Was a step of 999 s with Keep on.
      {"two refusing and one liar",
       {Refused("A", "ntp://a"), Refused("B", "ntp://b"), Sntp("Liar", "ntp://liar", At("10.0.0.3", 123), 999'000)},
       1,
       3,
       1,
       true,
       false,
       false,
       {},
       "1 of 1 server agrees: your clock is 999.000 s slow (1 of 3 listed servers answered)"},
      {"two of three listed agree",
       {Refused("A", "ntp://a"), Sntp("B", "ntp://b", At("10.0.0.2", 123), 1000),
        Sntp("C", "ntp://c", At("10.0.0.3", 123), 1000)},
       2,
       3,
       2,
       true,
       false,
       true,
       {},
       "2 of 2 servers agree: your clock is 1.000 s slow (2 of 3 listed servers answered)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TServerAnswer> answers = c.answers;
    MarkCopies(answers);
    const TSelection s = SelectAnswers(answers);
    EXPECT_EQ(s.Candidates, c.candidates);
    EXPECT_EQ(s.Listed, c.listed);
    EXPECT_EQ(s.Agreeing, c.agreeing);
    EXPECT_EQ(s.Majority, c.majority);
    EXPECT_EQ(s.Tie, c.tie);
    EXPECT_EQ(VerdictText(s), c.verdict);
    if (!c.same_as.empty()) {
      std::vector<std::optional<std::size_t>> same_as(answers.size());
      std::transform(answers.begin(), answers.end(), same_as.begin(), [](const TServerAnswer& a) { return a.SameAs; });
      EXPECT_EQ(same_as, c.same_as);
    }
    if (s.Majority) {
      EXPECT_GE(s.OffsetNs, s.LowNs);
      EXPECT_LE(s.OffsetNs, s.HighNs);
    }
    // The background check's comparison: a step only on a majority of the
    // servers listed.
    const TCheckResult check = CheckResultOf(answers, true);
    EXPECT_EQ(check.Kind == TCheckResult::TKind::Agrees, c.majority);
    if (c.majority) {
      EXPECT_EQ(check.MayStep, c.may_step);
    }
    // What cannot be a verdict exits 1 on the command line.
    EXPECT_EQ(ComparisonRecord(s).OffsetNs.has_value(), c.majority);
  }
}

// Random interval sets (a fixed seed): no point lies in more intervals than
// the agreeing count, every agreeing interval holds [Low, High], the offset
// lies in it, and the best depth occurs nowhere else unless it is a tie.
TEST(Selection, HoldsItsPropertiesOverRandomIntervalSets) {
  std::mt19937_64 random(27);
  std::uniform_int_distribution<int> sizes(1, 12);
  std::uniform_int_distribution<std::int64_t> offsets(-3000, 3000), widths(0, 800);
  std::bernoulli_distribution silent(0.15), whole(0.2);
  int ties = 0, majorities = 0;
  for (int set = 0; set < 5000; ++set) {
    std::vector<std::optional<TOffsetInterval>> intervals;
    const int n = sizes(random);
    for (int i = 0; i < n; ++i) {
      if (silent(random)) {
        intervals.push_back(std::nullopt);
        continue;
      }
      intervals.push_back(TOffsetInterval{offsets(random) * kMs, widths(random) * kMs, whole(random)});
    }
    const TSelection s = SelectAgreeing(intervals);
    SCOPED_TRACE("set " + std::to_string(set));
    std::vector<std::int64_t> points;
    for (const auto& i : intervals)
      if (i) points.insert(points.end(), {i->Low(), i->High(), i->Low() + (i->High() - i->Low()) / 2});
    const auto depth = [&intervals](std::int64_t point) {
      std::size_t d = 0;
      for (const auto& i : intervals)
        if (i && i->Low() <= point && point <= i->High()) ++d;
      return d;
    };
    if (s.Candidates == 0) {
      EXPECT_EQ(s.Agreeing, 0u);
      continue;
    }
    for (const std::int64_t p : points) {
      EXPECT_LE(depth(p), s.Agreeing) << p;
      // The best depth elsewhere than [Low, High] is a second place.
      if (depth(p) == s.Agreeing && (p < s.LowNs || p > s.HighNs) && 2 * s.Agreeing > s.Candidates) {
        EXPECT_TRUE(s.Tie) << p;
      }
    }
    ASSERT_LE(s.LowNs, s.HighNs);
    EXPECT_EQ(depth(s.LowNs), s.Agreeing);
    EXPECT_EQ(depth(s.HighNs), s.Agreeing);
    if (s.Tie) {
      EXPECT_FALSE(s.Majority);
      EXPECT_EQ(std::count(s.Agrees.begin(), s.Agrees.end(), true), 0);
      ++ties;
      continue;
    }
    EXPECT_EQ(static_cast<std::size_t>(std::count(s.Agrees.begin(), s.Agrees.end(), true)), s.Agreeing);
    for (std::size_t i = 0; i < intervals.size(); ++i) {
      if (!s.Agrees[i]) continue;
      EXPECT_LE(intervals[i]->Low(), s.LowNs);
      EXPECT_GE(intervals[i]->High(), s.HighNs);
    }
    EXPECT_GE(s.OffsetNs, s.LowNs);
    EXPECT_LE(s.OffsetNs, s.HighNs);
    if (s.Majority) ++majorities;
  }
  // The sets reach every case.
  EXPECT_GT(ties, 50);
  EXPECT_GT(majorities, 500);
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
  std::vector<TCompareEntry> entries;
  for (int port = 1; port <= 10; ++port) entries.push_back({"x", "ntp://127.0.0.1:" + std::to_string(port)});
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

// Every server at once, within the handle budget: a list of 1 000 with 100
// silent servers takes one time-out plus a second, not one time-out for
// each batch of the silent.
TEST(Comparison, AThousandServersWithAHundredSilentTakeOneTimeOut) {
  fixtures::TRefusingPort refusing;
  TSntpServer silent(TSntpReply::Drop());
  TRealClock clock;
  auto options = Options(1500ms);
  options.Port = refusing.Port();  // the Time Protocol entries'
  std::vector<TCompareEntry> entries;
  entries.reserve(1000);
  for (int i = 0; i < 1000; ++i)
    entries.push_back(i % 10 == 3 ? TCompareEntry{"silent", Ntp(silent)} : TCompareEntry{"refusing", "127.0.0.1"});
  const auto start = std::chrono::steady_clock::now();
  TServerComparison comparison(entries, clock, options);
  comparison.Start();
  comparison.Wait();
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(comparison.Finished());
  const std::vector<TServerAnswer> answers = comparison.Answers();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answers[i].State, TAnswerState::Failed);
    if (i % 10 == 3)
      EXPECT_EQ(answers[i].Outcome, "no answer");
    else
      EXPECT_EQ(answers[i].Outcome, "Error creating socket (10061)");
  }
  EXPECT_LT(took, 1500ms + 1000ms);
}

// A cancel ends this comparison's waits at once, and no other's: the close
// of a window never waits out a silent server, nor cuts another check short.
TEST(Comparison, ACancelEndsItsOwnWaitsAtOnceAndNoOthers) {
  TSntpServer silent(TSntpReply::Drop());
  TTimeServer hanging(TReply::Bytes({}).HoldOpen());
  TRealClock clock;
  auto options = Options(3000ms);
  options.Port = hanging.Port();
  const std::vector<TCompareEntry> entries = {{"silent", Ntp(silent)}, {"hanging", "127.0.0.1"}};
  // Through the exchange of many at once, and through a source of its own.
  const TServerComparison::TSourceFactory through_a_source = [](const TServerComparison::TOptions& o) {
    return std::make_unique<TTimeClientSource>(o.Port, o.Timeout);
  };
  for (const bool sourced : {false, true}) {
    SCOPED_TRACE(sourced ? "through a source" : "all at once");
    const int requests = silent.Requests();
    const int connections = hanging.Connections();
    TServerComparison other(entries, clock, options);
    auto cancelled = std::make_unique<TServerComparison>(
        entries, clock, options, sourced ? through_a_source : TServerComparison::TSourceFactory{});
    std::atomic<int> reports{0};
    other.Start();
    cancelled->Start([&reports](const TComparisonReport&) { ++reports; });
    ASSERT_TRUE(orvale_test::WaitUntil(
        [&] { return silent.Requests() >= requests + 2 && hanging.Connections() >= connections + 2; }));
    const auto start = std::chrono::steady_clock::now();
    cancelled->Cancel();
    cancelled->Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(cancelled->Running());
    EXPECT_EQ(reports.load(), 0);
    // The destructor of one still waiting cancels it as quickly.
    TServerComparison dropped(entries, clock, options);
    dropped.Start();
    cancelled = std::make_unique<TServerComparison>(entries, clock, options);
    const auto dropping = std::chrono::steady_clock::now();
    cancelled.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - dropping, 1000ms);
    // The other ran its course: its servers had their whole time-out.
    EXPECT_TRUE(other.Running());
    other.Wait();
    const auto answers = other.Answers();
    EXPECT_EQ(answers[0].Outcome, "no answer");
    EXPECT_EQ(answers[1].Outcome, "no answer");
  }
}

// The SNTP client itself, asked for a name the lookup refuses (no such
// host, as a name service of the machine's own says with no network), or
// failing as a silent name service does (EAI_AGAIN).
class TLookupFailureSource final : public TTimeSource {
public:
  TTimeReading Fetch(const std::string& host, TSystemClock&) override {
    if (host == "ntp://silent") throw EResolveError("silent", sockets::kErrTryAgain);
    T_Sntp client;
    client.Hostname = std::string("no\0such", 7);
    client.Fetch();
    return {};
  }
};

TEST(Comparison, AFailedLookupIsNoNetworkByItsReason) {
  const struct {
    const char* host;
    bool route;
    bool no_network;
  } cases[] = {
      {"ntp://silent", true, true},
      {"ntp://nosuch", false, true},  // no route anywhere: offline
      {"ntp://nosuch", true, false},  // a route, and still no such name: a wrong entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.host) + (c.route ? ", a route" : ", no route"));
    TRealClock clock;
    auto options = Options(1000ms);
    options.RouteExists = [&c] { return c.route; };
    TServerComparison comparison({{"X", c.host}}, clock, options, [](const TServerComparison::TOptions&) {
      return std::make_unique<TLookupFailureSource>();
    });
    comparison.Start();
    comparison.Wait();
    const TServerAnswer answer = comparison.Answers().at(0);
    EXPECT_EQ(answer.State, TAnswerState::Failed);
    EXPECT_EQ(answer.NoNetwork, c.no_network) << answer.Outcome;
    EXPECT_EQ(answer.Outcome.rfind("Couldn't resolve hostname ", 0), 0u) << answer.Outcome;
  }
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
// With few handles to spare the comparison holds no more sockets than the
// limit leaves, and still asks every entry: none fails for want of one.
TEST(Comparison, ALongListKeepsWithinTheHandleLimit) {
  fixtures::TRefusingPort refusing;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  const std::size_t budget = sockets::HandleBudget();
  TRealClock clock;
  auto options = Options(2000ms);
  options.Port = refusing.Port();
  TServerComparison comparison(std::vector<TCompareEntry>(2000, {"refusing", "127.0.0.1"}), clock, options);
  comparison.Start();
  comparison.Wait();
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_GE(budget, 1u);
  EXPECT_LE(budget, 256u - 64u);
  for (const TServerAnswer& answer : comparison.Answers()) ASSERT_EQ(answer.Outcome, "Error creating socket (10061)");
}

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

// The verdict's seconds take the locale's decimal sign, as the server
// lines do ("3,000 s slow" under de_DE), and "right" is read from the
// number, not from its text.
TEST(Selection, TheVerdictWritesTheLocalesDecimalSign) {
  const fixtures::TScopedFormatSettings comma(fixtures::TScopedFormatSettings::Comma());
  EXPECT_EQ(SecondsText(-1'250'000'000, 3), "-1,250");
  EXPECT_EQ(SecondsText(123'456, 6), "0,000123");
  EXPECT_EQ(SecondsText(123'456, 6, kFileNumbers), "0.000123");
  EXPECT_EQ(VerdictText(SelectAgreeing({At(3000, 5), At(3000, 5)})),
            "2 of 2 servers agree: your clock is 3,000 s slow");
  EXPECT_EQ(VerdictText(SelectAgreeing({TOffsetInterval{400000, 1000}, TOffsetInterval{400000, 1000}})),
            "2 of 2 servers agree: your clock is right (0,000 s)");
}

}  // namespace
