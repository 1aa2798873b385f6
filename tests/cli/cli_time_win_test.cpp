// orvale time HOST --set, on Windows: one host, its offset applied at once,
// and a refusal said after the get's line. The tests run with
// ORVALE_CLOCK=readonly, so the set is refused: nothing is ever set here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/cli.h"
#include "fixtures/sntp_server.h"
#include "support/cli_run.h"

namespace {

using orvale_test::RunCli;

TEST(TimeCommandSet, TheGetsLineThenTheRefusalOfTheReadOnlyClock) {
  const char* choice = std::getenv("ORVALE_CLOCK");
  ASSERT_TRUE(choice && std::string(choice) == "readonly") << "the tests must not set this machine's clock";
  // Three seconds ahead: a set to make (no offset, no set).
  fixtures::TSntpServer server(fixtures::TSntpReply::Good(3'000'000'000));
  const auto run = RunCli(RunTimeCommand, {"ntp://127.0.0.1:" + std::to_string(server.Port()), "--set"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_NE(run.out.find(" stratum "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("Setting the clock is switched off (ORVALE_CLOCK=readonly)."), std::string::npos) << run.err;
}

TEST(TimeCommandSet, SetsFromOneHostOnly) {
  for (const auto& args : {std::vector<std::string>{"a", "b", "--set"}, std::vector<std::string>{"--all", "--set"}}) {
    const auto run = RunCli(RunTimeCommand, args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_NE(run.err.find("--set sets the clock from one host"), std::string::npos) << run.err;
  }
}

TEST(TimeCommandSet, AFailedGetSetsNothingAndSaysWhy) {
  const auto run = RunCli(RunTimeCommand, {"ntp://127.0.0.1:9", "--timeout", "0.5", "--set"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_EQ(run.err.find("switched off"), std::string::npos) << "no set after a failed get: " << run.err;
}

}  // namespace
