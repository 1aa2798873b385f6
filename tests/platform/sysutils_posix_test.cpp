// The format settings read from the C library's locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "fixtures/scratch_dir.h"
#include "platform/sysutils.h"

namespace {

TEST(FormatSettings, FollowTheCLocale) {
  std::setlocale(LC_TIME, "C");
  const TFormatSettings fs = TFormatSettings::FromLocale();
  EXPECT_EQ(fs.ShortDateFormat, "mm/dd/yy");
  EXPECT_EQ(fs.LongTimeFormat, "hh:nn:ss");
  EXPECT_EQ(fs.DateSeparator, '/');
  EXPECT_EQ(fs.TimeSeparator, ':');
  EXPECT_EQ(fs.LongMonthNames[0], "January");
  EXPECT_EQ(fs.LongDayNames[0], "Sunday");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 1, 25) + EncodeTime(17, 55, 9, 0), fs), "01/25/24 17:55:09");
}

// Locales compiled at test time into a directory of the test's own, so the
// table does not depend on what this machine has generated.
class LocaleFormatSettings : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    scratch_ = new TScratchDir;
    const std::string localedef = "/usr/bin/localedef";
    if (::access(localedef.c_str(), X_OK) != 0) return;
    for (const char* name : {"en_US", "de_DE", "fi_FI", "ja_JP"}) {
      const std::string command =
          localedef + " -i " + name + " -f UTF-8 " + scratch_->Path() + name + ".UTF-8 >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0) built_.insert(name);
    }
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }

  static TScratchDir* scratch_;
  static std::set<std::string> built_;
};
TScratchDir* LocaleFormatSettings::scratch_ = nullptr;
std::set<std::string> LocaleFormatSettings::built_;

// The separators are the one punctuation character between the hour and
// the minute, and between the first two fields of the date; where a locale
// has none there (ja_JP: 時, 年) the C locale's. Never a byte of a longer
// character, so every text stays valid UTF-8.
TEST_F(LocaleFormatSettings, SeparatorsAreWholeCharactersOfTheLocalesFormats) {
  const struct {
    const char* locale;
    char time_separator, date_separator;
    const char* decimal;    // the numbers' decimal sign, as printf writes it
    const char* clock;      // hh:nn:ss, as the clock window shows it
    const char* date_time;  // DateTimeToStr
  } rows[] = {
      {"C", ':', '/', ".", "06:47:03", "01/25/24 06:47:03"},
      {"en_US", ':', '/', ".", "06:47:03", "01/25/2024 06:47:03 AM"},
      {"de_DE", ':', '.', ",", "06:47:03", "25.01.2024 06:47:03"},
      {"fi_FI", '.', '.', ",", "06.47.03", "25.01.2024 06.47.03"},
      {"ja_JP", ':', '/', ".", "06:47:03",
       "2024\xE5\xB9\xB4"
       "01\xE6\x9C\x88"
       "25\xE6\x97\xA5 06\xE6\x99\x82"
       "47\xE5\x88\x86"
       "03\xE7\xA7\x92"},
  };
  const TDateTime instant = EncodeDate(2024, 1, 25) + EncodeTime(6, 47, 3, 0);
  const std::string saved_path = std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "";
  const bool had_path = std::getenv("LOCPATH") != nullptr;
  const char* current_locale = std::setlocale(LC_TIME, nullptr);
  const std::string saved_locale = current_locale ? current_locale : "C";
  const char* current_numeric = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved_numeric = current_numeric ? current_numeric : "C";
  ::setenv("LOCPATH", scratch_->Path().c_str(), 1);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    const std::string name = std::string(row.locale) == "C" ? "C" : std::string(row.locale) + ".UTF-8";
    if (name != "C" && !built_.count(row.locale)) {
      std::cout << "[  SKIPPED ] " << row.locale << ": localedef missing or failed (package locales)\n";
      continue;
    }
    ASSERT_NE(std::setlocale(LC_TIME, name.c_str()), nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, name.c_str()), nullptr);
    const TFormatSettings fs = TFormatSettings::FromLocale();
    EXPECT_EQ(fs.DecimalSeparator, row.decimal);
    // The same sign as the figures printf writes (the moon windows').
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.3f", 0.984);
    EXPECT_EQ(figure, "0" + fs.DecimalSeparator + "984");
    EXPECT_EQ(fs.TimeSeparator, row.time_separator);
    EXPECT_EQ(fs.DateSeparator, row.date_separator);
    EXPECT_EQ(FormatDateTime("hh:nn:ss", instant, fs), row.clock);
    EXPECT_EQ(DateTimeToStr(instant, fs), row.date_time);
  }
  std::setlocale(LC_TIME, saved_locale.c_str());
  std::setlocale(LC_NUMERIC, saved_numeric.c_str());
  if (had_path)
    ::setenv("LOCPATH", saved_path.c_str(), 1);
  else
    ::unsetenv("LOCPATH");
}

}  // namespace
