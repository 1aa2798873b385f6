// orvale calendar: the month, the day, the place it takes and its errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "app/configpaths.h"
#include "app/settings.h"
#include "cli/cli.h"
#include "fixtures/private_locales.h"
#include "fixtures/scoped_time_zone.h"
#include "platform/profile.h"
#include "support/cli_run.h"

namespace {

using orvale_test::TRun;

TRun RunCalendar(const std::vector<std::string>& args) { return orvale_test::RunCli(RunCalendarCommand, args); }

// True only when a whole line of the text equals the given one: a newline is put in front so that
// the first line can match too, and the last line counts only if it ends in a newline. "Sun rise:
// 06:1" does not match "Sun rise: 06:12", and leading spaces count.
bool Has(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(CliCalendar, PrintsTheMonthAndTheDayInLocalTime) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  const fixtures::TScopedTimeZone zone("Europe/Berlin");
  // Longitude is positive west, so -13 comes out as 13° E in the heading. This run joins the value
  // with an equals sign and the --month run below passes it as a separate argument, so the equal
  // outputs cover both spellings.
  const TRun run = RunCalendar({"--day", "2023-08-28", "--lat", "52", "--lon=-13"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "August 2023, 52\xC2\xB0 N, 13\xC2\xB0 E, times local (Europe/Berlin)");
  for (const char* line : {"  Full moon 1 August 20:32", "  Full moon 31 August 03:36",
                           "Monday 28 August 2023, times local (Europe/Berlin)", "Sun rise: 06:12", "Civil dusk: 20:40",
                           "Next phase: Full moon in 3 days 3 hours"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
  // The same month asked by --month gives the same grid.
  const TRun by_month = RunCalendar({"--month", "2023-08", "--day", "2023-08-28", "--lat", "52", "--lon", "-13"});
  EXPECT_EQ(by_month.out, run.out);
}

TEST(CliCalendar, TakesTheSavedPlaceElseTheTimeZonesCity) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  const fixtures::TScopedTimeZone zone("Europe/Berlin");
  const std::string file = FindConfigPaths().SettingsFile;
  // The test writes and then deletes the settings file at the path the program itself looks up, so
  // it stops here rather than destroy one that already exists.
  ASSERT_NE(::access(file.c_str(), F_OK), 0) << file << " exists already";
  const TRun berlin = RunCalendar({"--day", "2024-06-21", "--lat", "52", "--lon", "-13"});
  // Nothing saved: Berlin, the zone's city, in whole degrees, and a line saying so.
  const TRun unsaved = RunCalendar({"--day", "2024-06-21"});
  // The unnamed 0/0 that closing More Data writes unasked is no place given.
  {
    TIniFile ini(file);
    WriteLocationSettings(ini, {});
  }
  const TRun design = RunCalendar({"--day", "2024-06-21"});
  {
    TIniFile ini(file);
    // Longitude comes before latitude here: 78 N, 15 E.
    WriteLocationSettings(ini, {"Svalbard", -15, 78});
  }
  const TRun saved = RunCalendar({"--day", "2024-06-21"});
  // Removed before the checks: a failed ASSERT returns at once, and a file left behind would stop
  // the next run at the access check above.
  std::remove(file.c_str());
  // The notice about the assumed city goes to standard error alone, so standard output matches the
  // run with the place spelled out.
  EXPECT_EQ(unsaved.out, berlin.out);
  EXPECT_EQ(unsaved.err, "orvale calendar: no place saved; using Berlin, your time zone's city (--lat 52 --lon -13)\n");
  EXPECT_EQ(design.out, berlin.out);
  EXPECT_EQ(design.err, unsaved.err);
  ASSERT_EQ(saved.status, kExitOk) << saved.err;
  EXPECT_EQ(saved.err, "");
  // At 78 N the June sun does not set, which Berlin's latitude could not give, so the saved place
  // was used.
  EXPECT_TRUE(Has(saved.out, "Sun rise: sun up all day")) << saved.out;
}

TEST(CliCalendar, BadOptionsAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--month", "2023-13"},
      {"--month", "2023-8"},
      {"--month", "1582-12"},
      {"--month", "2023-08-01"},
      {"--day", "2023-02-29"},
      {"--day", "2023-08"},
      {"--lat", "90.5"},
      {"--lat", "1.2.3"},
      {"--lon", "-181"},
      {"--lon", "east"},
      {"--lat", ""},
      {"--lat", "."},
      {"--month"},
      {"--month", "2023-08", "--day", "2023-09-01"},
      {"--place", "x"},
      {"extra"},
  };
  for (const auto& args : cases) {
    const TRun run = RunCalendar(args);
    // Some cases hold a single argument, hence the size check before args[1] is read.
    EXPECT_EQ(run.status, kExitUsage) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(run.out, "");
    // Exactly one newline: the error is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// The limits themselves are valid; the usage cases above refuse 90.5 and -181, just past them.
TEST(CliCalendar, PolesAndTheDateLineAreAccepted) {
  for (const char* lat : {"90", "-90", "0"})
    for (const char* lon : {"180", "-180"}) {
      const TRun run = RunCalendar({"--day", "2024-06-21", "--lat", lat, "--lon", lon});
      EXPECT_EQ(run.status, kExitOk) << lat << " " << lon << " " << run.err;
      // Only latitude 90 is held to the 24 hours of the June sun; for the others the second half
      // is true and the exit status alone is tested.
      EXPECT_TRUE(Has(run.out, "Day length: 24 h 00 min") || std::string(lat) != "90") << run.out;
    }
}

// The place's decimals count under a comma-decimal locale too.
TEST(CliCalendar, DecimalDegreesCountInEveryLocale) {
#ifdef _WIN32
  GTEST_SKIP() << "the locales are built with localedef, which Windows does not have";
#endif
  const fixtures::TPrivateLocales locales({"de_DE"});
  ASSERT_NE(locales.Name("de_DE"), "") << "localedef could not build de_DE, or it is not there";
  // Keeps just the rise and set lines that depend on the place, since the heading may differ
  // between runs whose times agree.
  const auto times = [](const TRun& run) {
    std::string lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Sun rise:", 0) == 0 || line.rfind("Sun set:", 0) == 0 || line.rfind("Moon rise:", 0) == 0)
        lines += line + "\n";
    return lines;
  };
  const std::vector<std::string> args = {"--day", "2024-06-21", "--lat", "52.9", "--lon", "-13.4"};
  const TRun c = RunCalendar(args);
  const TRun whole = RunCalendar({"--day", "2024-06-21", "--lat", "52", "--lon", "-13"});
  ASSERT_EQ(c.status, kExitOk) << c.err;
  // Without this the comparison under de_DE would prove little: if 52.9 were cut to 52 in both
  // locales, the two runs would still agree.
  ASSERT_NE(times(c), times(whole)) << "the decimals move the sun rise";
  // Number parsing that follows the locale would stop at the point here and read 52.9 as 52.
  const fixtures::TScopedLocale numeric(LC_NUMERIC, locales.Name("de_DE"));
  ASSERT_TRUE(numeric.Set());
  const TRun de = RunCalendar(args);
  ASSERT_EQ(de.status, kExitOk) << de.err;
  EXPECT_EQ(times(de), times(c));
  // A decimal comma is refused even while the locale itself uses one.
  const TRun comma = RunCalendar({"--lat", "52,9"});
  EXPECT_EQ(comma.status, kExitUsage);
  EXPECT_NE(comma.err.find("decimals after a point"), std::string::npos) << comma.err;
}

// A zone the system lacks is UTC to the C library: the times are labelled
// UTC, and standard error says why.
TEST(CliCalendar, AnUnknownZoneIsSaidAndTheTimesAreLabelledUtc) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  const std::vector<std::string> args = {"--day", "2023-08-28", "--lat", "52", "--lon", "-13"};
  // The lambda ends the UTC zone's scope before the unknown zone is set, so the two overrides
  // never overlap.
  const TRun utc = [&] {
    const fixtures::TScopedTimeZone zone("UTC");
    return RunCalendar(args);
  }();
  const fixtures::TScopedTimeZone zone("Europe/Nowhere");
  const TRun run = RunCalendar(args);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.err, "orvale calendar: this system has no time zone 'Europe/Nowhere' (TZ); the times are UTC\n");
  EXPECT_EQ(run.out.find("Nowhere"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "August 2023, 52\xC2\xB0 N, 13\xC2\xB0 E, times local (UTC)");
  // Apart from the note on standard error, the run must equal one made under TZ=UTC, byte for
  // byte.
  EXPECT_EQ(run.out, utc.out);
}

}  // namespace
