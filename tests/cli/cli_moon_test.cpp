// orvale moon: the Moon information lines on standard output, usage errors
// on standard error with status 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fixtures/environment.h"
#include "fixtures/scoped_time_zone.h"
#include "support/cli_run.h"

namespace {

using orvale_test::TRun;

TRun RunMoon(const std::vector<std::string>& args) { return orvale_test::RunCli(RunMoonCommand, args); }

// Central European time with its summer rule, without the zone files.
class CliMoon : public ::testing::Test {
protected:
  fixtures::TScopedTimeZone zone_{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

TEST_F(CliMoon, PrintsTheSixteenLinesInWindowOrder) {
  const TRun run = RunMoon({"--at", "2024-01-01T00:00:00Z"});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.err, "");
  std::istringstream lines(run.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  ASSERT_EQ(got.size(), 16u) << run.out;
  EXPECT_EQ(got[0], "Julian date: 2460310.50000");
  EXPECT_EQ(got[3], "Age of the moon: 19 days, 8 hours, 30 minutes.");
  EXPECT_EQ(got[7], "Sun's distance: 147103963 kilometres,  0.983 astronomical units.");
  EXPECT_EQ(got[13].rfind("New new moon: ", 0), 0u);
  EXPECT_EQ(got[14], "Lunation: 1249");
  EXPECT_EQ(got[15], "Lunation: 1250");
}

// Local time is the instant in this machine's zone with the offset of that
// instant: summer time in July, standard time in January.
TEST_F(CliMoon, LocalTimeUsesTheZoneOffsetOfTheInstant) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  const TRun winter = RunMoon({"--at=2024-01-01T00:00:00Z"});
  EXPECT_NE(winter.out.find("\nUniversal time: 00:00:00 1 January 2024\n"), std::string::npos) << winter.out;
  EXPECT_NE(winter.out.find("\nLocal time: 01:00:00 1 January 2024\n"), std::string::npos) << winter.out;
  const TRun summer = RunMoon({"--at", "2024-07-01T22:30:00Z"});
  EXPECT_NE(summer.out.find("\nLocal time: 00:30:00 2 July 2024\n"), std::string::npos) << summer.out;
}

TEST_F(CliMoon, BadArgumentsAreOneLineOnStandardErrorAndStatus2) {
  const std::vector<std::string> cases[] = {
      {"--at"},
      {"--at", "2024-01-01"},
      {"--at", "2024-02-30T00:00:00Z"},
      {"--at", "2024-01-01T24:00:00Z"},
      {"--at="},
      {"--bogus"},
      {"now"},
      {"--at", "2024-01-01T00:00:00Z", "--lat", "5"},
      {"--at", "1500-01-01T00:00:00Z"},  // before the Gregorian calendar
  };
  for (const auto& args : cases) {
    const TRun run = RunMoon(args);
    EXPECT_EQ(run.status, kExitUsage) << args.back();
    EXPECT_EQ(run.out, "") << args.back();
    ASSERT_FALSE(run.err.empty()) << args.back();
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

}  // namespace
