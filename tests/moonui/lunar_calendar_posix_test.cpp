// The first day of the week of the C library's locale, with locales
// compiled at test time into a directory of the test's own.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/environment.h"
#include "fixtures/private_locales.h"
#include "fixtures/scratch_dir.h"
#include "moonui/lunar_calendar.h"
#include "platform/zonename.h"

namespace {

TEST(LocaleFirstDayOfWeek, FollowsTheLocaleAndLaysOutTheWeek) {
  const struct {
    const char* locale;
    int first;   // 0 Sunday
    int blanks;  // before 1 August 2023, a Tuesday
  } rows[] = {{"C", 0, 2}, {"en_US", 0, 2}, {"de_DE", 1, 1}, {"fi_FI", 1, 1}};
  const fixtures::TPrivateLocales locales({"en_US", "de_DE", "fi_FI"});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    const std::string name = locales.Name(row.locale);
    if (name.empty()) {
      std::cout << "[  SKIPPED ] " << row.locale << ": localedef missing or failed (package locales)\n";
      continue;
    }
    const fixtures::TScopedLocale time(LC_TIME, name);
    ASSERT_TRUE(time.Set());
    EXPECT_EQ(LocaleFirstDayOfWeek(), row.first);
    const TCalendarZone utc{[](TDateTime) { return 0; }, "UTC"};
    EXPECT_EQ(ComputeMonth(2023, 8, {0, 0}, utc, LocaleFirstDayOfWeek()).LeadingBlanks, row.blanks);
  }
}

// Which TZ values name a zone the system lacks (the C library keeps UTC
// for them), with zone files of the test's own.
TEST(ZoneName, AZoneTheFilesLackIsUnknown) {
  TScratchDir dir;
  std::filesystem::create_directory(dir.File("Europe"));
  dir.Write("Europe/Berlin", "TZif");  // a file is all that is looked for
  const fixtures::TScopedEnv tzdir("TZDIR", dir.Path().c_str());
  const struct {
    const char* tz;
    const char* unknown;
  } rows[] = {
      {"Europe/Berlin", ""},
      {":Europe/Berlin", ""},
      {"Europe/Nowhere", "Europe/Nowhere"},
      {":Europe/Nowhere", "Europe/Nowhere"},
      {"/nowhere/zoneinfo/Europe/Berlin", "Europe/Berlin"},  // a path is looked at as it stands
      {"CET-1CEST,M3.5.0,M10.5.0/3", ""},                    // a rule, no file
      {"UTC", ""},
      {"", ""},
  };
  for (const auto& row : rows) {
    const fixtures::TScopedEnv tz("TZ", row.tz);
    EXPECT_EQ(UnknownTzZone(), row.unknown) << row.tz;
  }
}

}  // namespace
