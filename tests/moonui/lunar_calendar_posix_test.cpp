// The first day of the week of the C library's locale, with locales
// compiled at test time into a directory of the test's own.
#include <gtest/gtest.h>

#include <clocale>
#include <iostream>
#include <string>

#include "fixtures/private_locales.h"
#include "moonui/lunar_calendar.h"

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

}  // namespace
