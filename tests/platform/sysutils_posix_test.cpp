// The format settings read from the C library's locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "fixtures/private_locales.h"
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

// The locales are built once for the suite.
class LocaleFormatSettings : public ::testing::Test {
protected:
  static void SetUpTestSuite() { locales_ = new fixtures::TPrivateLocales({"en_US", "de_DE", "fi_FI", "ja_JP"}); }
  static void TearDownTestSuite() {
    delete locales_;
    locales_ = nullptr;
  }

  static fixtures::TPrivateLocales* locales_;
};
fixtures::TPrivateLocales* LocaleFormatSettings::locales_ = nullptr;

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
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    const std::string name = locales_->Name(row.locale);
    if (name.empty()) {
      std::cout << "[  SKIPPED ] " << row.locale << ": localedef missing or failed (package locales)\n";
      continue;
    }
    const fixtures::TScopedLocale time(LC_TIME, name), numeric(LC_NUMERIC, name);
    ASSERT_TRUE(time.Set() && numeric.Set());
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
}

}  // namespace
