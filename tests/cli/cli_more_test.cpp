// orvale more: its lines, its options and its errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/configpaths.h"
#include "app/settings.h"
#include "cli/cli.h"
#include "platform/profile.h"
#include "support/cli_run.h"

namespace {

using orvale_test::TRun;

// Runs the command function itself, not the built program, and hands back its status and both
// output streams as one TRun. The tests below therefore check the command without a process being
// started.
TRun RunMore(const std::vector<std::string>& args) { return orvale_test::RunCli(RunMoreCommand, args); }

// Splits at each newline. The newline that ends the last line adds no empty entry, so the size is
// the number of lines printed; a blank line in the middle would count as one, and empty text gives
// an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CliMore, PrintsEveryLabelInWindowOrder) {
  const TRun run = RunMore({"--at", "2024-01-01T00:00:00Z", "--lat", "0", "--lon", "0"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  const auto lines = Lines(run.out);
  // Stops the test here on a wrong count, because the checks below index up to lines[13].
  ASSERT_EQ(lines.size(), 14u) << run.out;
  const char* expected[] = {
      "Spring Equinox: 03:07 UTC 20 March 2024",
      "Summer Solstice: 20:52 UTC 20 June 2024",
      "Autumn Equinox: 12:44 UTC 22 September 2024",
      "Winter Solstice: 09:21 UTC 21 December 2024",
  };
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i], expected[i]);
  const char* prefixes[] = {
      "Sun rise: 0", "Sun transit: 1", "Sun set: 1",    "Moon rise: ",         "Moon transit: ",
      "Moon set: ",  "Next perigee: ", "Next apogee: ", "Next moon eclipse: ", "Next sun eclipse: "};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(lines[4 + i].rfind(prefixes[i], 0), 0u) << lines[4 + i];
  EXPECT_EQ(lines[10], "Next perigee: 10:36 UTC 13 January 2024");
  EXPECT_EQ(lines[11], "Next apogee: 15:28 UTC 1 January 2024");
  EXPECT_NE(lines[12].find(" UTC 25 March 2024 Half shadow"), std::string::npos) << lines[12];
  EXPECT_EQ(lines[13], "Next sun eclipse: 18:18 UTC 8 April 2024 Total");
}

TEST(CliMore, LongitudeIsDegreesWest) {
  const TRun west = RunMore({"--at", "2024-01-01T00:00:00Z", "--lat", "0", "--lon", "90"});
  ASSERT_EQ(west.status, kExitOk) << west.err;
  // Ninety degrees west: noon comes six hours after Greenwich's.
  EXPECT_EQ(Lines(west.out)[5].rfind("Sun transit: 18:0", 0), 0u) << Lines(west.out)[5];
}

TEST(CliMore, TakesTheSavedPlaceWhereTheCommandLineGivesNone) {
  // The place the tray program saved, in the file it would use.
  const std::string file = FindConfigPaths().SettingsFile;
  // The test writes this file and then removes it, so a settings file already there would be lost.
  // It goes on only when access() fails, that is, when nothing is there.
  ASSERT_NE(::access(file.c_str(), F_OK), 0) << file << " exists already";
  {
    // The block ends the object's life before the command opens the same file.
    TIniFile ini(file);
    // The longitude comes before the latitude: 78 and 0 here are the --lon 78 and --lat 0 of the
    // run compared below.
    WriteLocationSettings(ini, {"Quito", 78, 0});
  }
  const TRun saved = RunMore({"--at", "2024-01-01T00:00:00Z"});
  const TRun latitude_given = RunMore({"--at", "2024-01-01T00:00:00Z", "--lat", "80"});
  // Removed after the two runs that need it and before the first ASSERT, which could return early
  // and leave the file behind. The run below then takes its place from its options alone.
  std::remove(file.c_str());
  const TRun quito = RunMore({"--at", "2024-01-01T00:00:00Z", "--lat", "0", "--lon", "78"});
  ASSERT_EQ(saved.status, kExitOk) << saved.err;
  EXPECT_EQ(saved.out, quito.out);
  // 80 north in January: the sun stays below the horizon all day.
  EXPECT_EQ(Lines(latitude_given.out)[4], "Sun rise: ---");
  // The saved latitude 0 has a sunrise, so the dashes above can only come from --lat 80 winning
  // over the saved value.
  EXPECT_NE(Lines(saved.out)[4], "Sun rise: ---");
}

TEST(CliMore, BadOptionsAreUsageErrors) {
  // The limits are tried one degree beyond 90 and 180, and 1.5 shows that only whole degrees are
  // taken. 1582-12-31T23:59:59Z is the last second before 1583, refused though it is well formed.
  const std::vector<std::vector<std::string>> cases = {
      {"--lat", "91"},
      {"--lat", "-91"},
      {"--lon", "181"},
      {"--lon", "-181"},
      {"--lat", "1.5"},
      {"--lat", "abc"},
      {"--lat", ""},
      {"--lat", "+"},
      {"--lon", "12x"},
      {"--lat", "99999999999"},
      {"--lat"},
      {"--at"},
      {"--at", "2024-01-01"},
      {"--at", "2024-02-30T00:00:00Z"},
      {"--at", "1582-12-31T23:59:59Z"},
      {"--place", "x"},
      {"extra"},
  };
  for (const auto& args : cases) {
    const TRun run = RunMore(args);
    EXPECT_EQ(run.status, kExitUsage) << args[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

TEST(CliMore, AnEngineErrorIsAFailureWithItsMessage) {
  // The instant is well formed, so it passes the option checks and fails only in the calculation.
  // Hence kExitFailure and not kExitUsage, and no line may have been printed by then.
  const TRun run = RunMore({"--at", "3001-01-01T00:00:00Z"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "orvale more: Out of range of the algorithm\n");
}

TEST(CliMore, ExtremePlacesAreAccepted) {
  // Nine places, with both limits themselves and the signed spellings +45 and -0. At the poles on
  // this day the sun neither rises nor sets, yet the count stays 14: an event that does not happen
  // keeps its line.
  for (const char* lat : {"90", "-90", "+45"})
    for (const char* lon : {"180", "-180", "-0"}) {
      const TRun run = RunMore({"--at", "2024-06-21T12:00:00Z", "--lat", lat, "--lon", lon});
      EXPECT_EQ(run.status, kExitOk) << lat << " " << lon << " " << run.err;
      EXPECT_EQ(Lines(run.out).size(), 14u);
    }
}

}  // namespace
