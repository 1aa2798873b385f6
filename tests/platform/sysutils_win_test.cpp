// The format settings read from the user's locale on Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/sysutils.h"
#include "platform/winapi.h"

namespace {

TEST(FromLocalePicture, SpellsTheLocalesPicturesInOurPatternLetters) {
  const struct {
    const char *picture, *pattern;
  } rows[] = {
      {"M/d/yyyy", "m/d/yyyy"},
      {"dd.MM.yyyy", "dd.mm.yyyy"},
      {"dd/MM/yy", "dd/mm/yy"},
      {"yyyy-MM-dd", "yyyy-mm-dd"},
      {"dddd, MMMM d, yyyy", "dddd, mmmm d, yyyy"},
      {"h:mm:ss tt", "h:nn:ss ampm"},
      {"HH:mm:ss", "hh:nn:ss"},
      {"H.mm.ss", "h.nn.ss"},
      {"tt h:mm", "ampm h:nn"},
      {"yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5'", "yyyy'\xE5\xB9\xB4'm'\xE6\x9C\x88'd'\xE6\x97\xA5'"},
      {"gg yyyy/MM/dd", " yyyy/mm/dd"},  // the era is not shown
      {"d 'de' MMMM", "d 'de' mmmm"},
  };
  for (const auto& row : rows) EXPECT_EQ(FromLocalePicture(row.picture), row.pattern) << row.picture;
}

// What the settings give is what the system itself writes for the user's
// locale: the short date, the time and the names of months and days.
TEST(FormatSettings, FollowTheUsersLocale) {
  const TFormatSettings fs = TFormatSettings::FromLocale();
  SYSTEMTIME st{};
  st.wYear = 2024;
  st.wMonth = 1;
  st.wDay = 25;
  st.wDayOfWeek = 4;
  st.wHour = 17;
  st.wMinute = 55;
  st.wSecond = 9;
  wchar_t text[128];
  ASSERT_GT(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, text, 128, nullptr), 0);
  const std::string date = Narrow(text);
  ASSERT_GT(GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, text, 128), 0);
  const std::string time = Narrow(text);
  const TDateTime instant = EncodeDate(2024, 1, 25) + EncodeTime(17, 55, 9, 0);
  EXPECT_EQ(FormatDateTime(fs.ShortDateFormat, instant, fs), date) << fs.ShortDateFormat;
  EXPECT_EQ(FormatDateTime(fs.LongTimeFormat, instant, fs), time) << fs.LongTimeFormat;
  ASSERT_GT(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, L"MMMM dddd", text, 128, nullptr), 0);
  EXPECT_EQ(fs.LongMonthNames[0] + " " + fs.LongDayNames[4], Narrow(text));
}

}  // namespace
