// The first day of the week of the C library's locale, with locales
// compiled at test time into a directory of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>

#include "fixtures/scratch_dir.h"
#include "moonui/lunar_calendar.h"

namespace {

TEST(LocaleFirstDayOfWeek, FollowsTheLocaleAndLaysOutTheWeek) {
  const TScratchDir scratch;
  const struct {
    const char* locale;
    int first;   // 0 Sunday
    int blanks;  // before 1 August 2023, a Tuesday
  } rows[] = {{"C", 0, 2}, {"en_US", 0, 2}, {"de_DE", 1, 1}, {"fi_FI", 1, 1}};
  const std::string saved_locale = std::setlocale(LC_TIME, nullptr);
  const char* old_path = std::getenv("LOCPATH");
  const std::string saved_path = old_path ? old_path : "";
  ::setenv("LOCPATH", scratch.Path().c_str(), 1);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    std::string name = "C";
    if (std::string(row.locale) != "C") {
      name = std::string(row.locale) + ".UTF-8";
      const std::string command = "/usr/bin/localedef -i " + std::string(row.locale) + " -f UTF-8 " + scratch.Path() +
                                  name + " >/dev/null 2>&1";
      if (::access("/usr/bin/localedef", X_OK) != 0 || std::system(command.c_str()) != 0) {
        std::cout << "[  SKIPPED ] " << row.locale << ": localedef missing or failed (package locales)\n";
        continue;
      }
    }
    ASSERT_NE(std::setlocale(LC_TIME, name.c_str()), nullptr);
    EXPECT_EQ(LocaleFirstDayOfWeek(), row.first);
    const TCalendarZone utc{[](TDateTime) { return 0; }, "UTC"};
    EXPECT_EQ(ComputeMonth(2023, 8, {0, 0}, utc, LocaleFirstDayOfWeek()).LeadingBlanks, row.blanks);
  }
  std::setlocale(LC_TIME, saved_locale.c_str());
  if (old_path)
    ::setenv("LOCPATH", saved_path.c_str(), 1);
  else
    ::unsetenv("LOCPATH");
}

}  // namespace
