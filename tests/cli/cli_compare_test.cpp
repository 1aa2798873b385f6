// orvale time with several hosts or --all: one line a server, the verdict
// last, exit 0 only when a majority agrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fixtures/scoped_format_settings.h"
#include "fixtures/scratch_dir.h"
#include "fixtures/sntp_server.h"
#include "support/cli_run.h"

namespace {

using fixtures::TSntpReply;
using fixtures::TSntpServer;
using orvale_test::RunCli;
using orvale_test::TRun;

constexpr std::int64_t kMs = 1'000'000;

TSntpReply Honest(std::int64_t offset_ms) {
  TSntpReply reply = TSntpReply::Good(offset_ms * kMs);
  reply.Fields.RootDispersion = 5 * 65536 / 1000;  // 5 ms
  return reply;
}

std::string Ntp(const TSntpServer& server) { return "ntp://127.0.0.1:" + std::to_string(server.Port()); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TimeCommandComparing, ListsEachServerThenTheVerdict) {
  TSntpServer a(Honest(0)), b(Honest(1)), liar(Honest(2000)), silent(TSntpReply::Drop());
  const TRun run = RunCli(RunTimeCommand, {Ntp(a), Ntp(b), Ntp(liar), Ntp(silent), "--timeout", "1"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  // The date and time are in the system's short format, which differs by
  // platform and locale; the offset and delay are what this test is about.
  const std::string today = R"(.+ \(-?\d+\.\d{3}\) delay \d+\.\d{3} stratum 2)";
  EXPECT_TRUE(
      std::regex_match(lines[0], std::regex(std::regex_replace(Ntp(a), std::regex("[.:/]"), "\\$&") + ": " + today)))
      << lines[0];
  EXPECT_TRUE(std::regex_search(lines[2], std::regex(today + " disagrees$"))) << lines[2];
  EXPECT_EQ(lines[3], Ntp(silent) + ": no answer");
  // The combined offset is the honest servers' (0 and 1 ms), give or take
  // half a round trip, which a slow build (the thread sanitizer's) makes long.
  std::smatch verdict;
  ASSERT_TRUE(std::regex_match(
      lines[4], verdict,
      std::regex(R"(2 of 3 servers agree: your clock is (right \((0\.000) s\)|(\d+\.\d{3}) s (slow|fast)) )"
                 R"(\(3 of 4 listed servers answered\))")))
      << lines[4];
  const double combined = std::stod(verdict[2].matched ? verdict[2].str() : verdict[3].str());
  double widest = 0;
  for (const std::size_t i : {0u, 1u}) {
    std::smatch delay;
    ASSERT_TRUE(std::regex_search(lines[i], delay, std::regex(R"(delay (\d+\.\d{3}))"))) << lines[i];
    widest = std::max(widest, std::stod(delay[1].str()) / 2);
  }
  EXPECT_LE(combined, 0.002 + widest) << run.out;
}

TEST(TimeCommandComparing, PreciseGivesMicroseconds) {
  TSntpServer a(Honest(0)), b(Honest(0));
  const TRun one = RunCli(RunTimeCommand, {Ntp(a), "--precise"});
  EXPECT_TRUE(std::regex_match(one.out, std::regex(R"(.+ \(-?\d+\.\d{6}\) delay \d+\.\d{6} stratum 2\n)"))) << one.out;
  const TRun two = RunCli(RunTimeCommand, {Ntp(a), Ntp(b), "--precise"});
  // Two honest servers can combine to under half a microsecond: "right".
  EXPECT_TRUE(std::regex_search(
      two.out,
      std::regex(R"(\n2 of 2 servers agree: your clock is (\d\.\d{6} s (slow|fast)|right \(0\.000000 s\))\n$)")))
      << two.out;
}

TEST(TimeCommandComparing, NoMajorityExitsOne) {
  TSntpServer a(Honest(0)), b(Honest(3000));
  const TRun run = RunCli(RunTimeCommand, {Ntp(a), Ntp(b), "--timeout", "1"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(Lines(run.out).back(), "No majority agrees: at most 1 of 2 servers agree");
}

// One vote a server: "Near too" is Near again, and says so.
TEST(TimeCommandComparing, AllAsksTheSavedServerList) {
  TSntpServer a(Honest(0)), b(Honest(1)), liar(Honest(-5000));
  TScratchDir dir;
  dir.Write("ServersList.INI", "[ Near ]- " + Ntp(a) + "\r\n\r\n[ Far ]- " + Ntp(liar) + "\r\n[ Near too ]- " + Ntp(a) +
                                   "\r\n[ Other ]- " + Ntp(b) + "\r\n");
  const TRun run = RunCli(RunTimeCommand, {"--all", "--config-dir", dir.Path(), "--timeout", "1"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[0].rfind("Near (" + Ntp(a) + "): ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Far (" + Ntp(liar) + "): ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(" disagrees"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].rfind("Near too (" + Ntp(a) + "): ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find(" same server as Near"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[4].rfind("2 of 3 servers agree", 0), 0u) << lines[4];

  dir.Write("ServersList.INI", "");
  const TRun empty = RunCli(RunTimeCommand, {"--all", "--config-dir", dir.Path()});
  EXPECT_EQ(empty.status, kExitFailure);
  EXPECT_EQ(empty.err, "orvale: the server list is empty\n");
}

TEST(TimeCommandComparing, BadCombinationsAreUsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"host", "--all"},
                                                                                    {"--config-dir", "/tmp", "host"},
                                                                                    {"--all", "--config-dir"},
                                                                                    {"--all", "--config-dir="}}) {
    const TRun run = RunCli(RunTimeCommand, args);
    EXPECT_EQ(run.status, kExitUsage) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, "");
  }
}

// The server lines and the verdict write their seconds alike, with the
// locale's decimal sign (a comma under de_DE).
TEST(TimeCommandComparing, TheServerLinesAndTheVerdictShareTheLocalesDecimalSign) {
  const fixtures::TScopedFormatSettings comma(fixtures::TScopedFormatSettings::Comma());
  TSntpServer a(Honest(3000)), b(Honest(3000));
  const TRun run = RunCli(RunTimeCommand, {Ntp(a), Ntp(b)});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  for (const std::size_t i : {0u, 1u})
    EXPECT_TRUE(std::regex_search(lines[i], std::regex(R"( \(\d,\d{3}\) delay \d+,\d{3} stratum 2$)"))) << lines[i];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(2 of 2 servers agree: your clock is \d,\d{3} s slow)")))
      << lines[2];
}

}  // namespace
