// The locale's long date from the toolkit's data, in FormatDateTime's
// letters: written with the locale's names it is what the toolkit writes.
#include "platform/qt/localedates.h"

#include <gtest/gtest.h>

#include <QDate>

#include "fixtures/scoped_format_settings.h"

namespace {

// The names as the toolkit has them for the locale's dates.
TFormatSettings NamesOf(const QLocale& locale) {
  // English stays in the fields the loops below don't set; only the four name tables take the
  // locale's words.
  TFormatSettings settings = TFormatSettings::English();
  for (int m = 1; m <= 12; ++m) {
    // The toolkit counts months from 1 and the tables from 0, so January, m = 1, lands in slot 0.
    settings.LongMonthNames[static_cast<std::size_t>(m - 1)] = locale.monthName(m, QLocale::LongFormat).toStdString();
    settings.ShortMonthNames[static_cast<std::size_t>(m - 1)] = locale.monthName(m, QLocale::ShortFormat).toStdString();
  }
  for (int d = 1; d <= 7; ++d) {  // the toolkit's 7 is Sunday, ours 0
    // Monday to Saturday keep their numbers 1 to 6; d = 7 gives 7 % 7 = 0.
    settings.LongDayNames[static_cast<std::size_t>(d % 7)] = locale.dayName(d, QLocale::LongFormat).toStdString();
    settings.ShortDayNames[static_cast<std::size_t>(d % 7)] = locale.dayName(d, QLocale::ShortFormat).toStdString();
  }
  return settings;
}

TEST(LocaleLongDate, WritesWhatTheToolkitWritesInEveryLanguage) {
  // A Monday with a one-digit day and month, so a pattern that wrongly pads either number shows up
  // as a difference.
  const QDate date(2027, 1, 4);
  for (const char* name : {"de_DE", "fr_FR", "ja_JP", "en_US", "en_GB", "es_ES", "fi_FI", "pl_PL", "ru_RU", "ko_KR",
                           "zh_CN", "nl_NL", "pt_BR", "it_IT", "sv_SE", "cs_CZ", "tr_TR", "hu_HU"}) {
    const QLocale locale{QString::fromLatin1(name)};
    SCOPED_TRACE(name);
    // The pattern goes through the conversion and FormatDateTime, the expected text straight
    // through the toolkit; as the names come from the same locale, a difference points to the
    // pattern.
    const std::string pattern = FromToolkitDatePattern(locale.dateFormat(QLocale::LongFormat));
    EXPECT_EQ(FormatDateTime(pattern, EncodeDate(2027, 1, 4), NamesOf(locale)),
              locale.toString(date, QLocale::LongFormat).toStdString())
        << pattern;
  }
}

TEST(LocaleLongDate, TheDayAndMonthOfAnEventAsTheLanguageWritesThem) {
  const struct {
    const char* locale;
    const char* long_date;
    const char* day_month;
  } rows[] = {
      {"de_DE", "Montag, 4. Januar 2027", "4. Januar"},
      {"fr_FR", "lundi 4 janvier 2027", "4 janvier"},
      {"ja_JP",
       "2027\xE5\xB9\xB4"
       "1\xE6\x9C\x88"
       "4\xE6\x97\xA5\xE6\x9C\x88\xE6\x9B\x9C\xE6\x97\xA5",
       "1\xE6\x9C\x88"
       "4\xE6\x97\xA5"},
      {"en_US", "Monday, January 4, 2027", "January 4"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    const QLocale locale{QString::fromLatin1(row.locale)};
    // The FormatDateTime calls below are given no settings and use the program's own, so the
    // locale's names have to be in place first.
    const fixtures::TScopedFormatSettings names(NamesOf(locale));
    AdoptLocaleLongDate(locale);
    EXPECT_EQ(FormatDateTime(FormatSettings().LongDateFormat, EncodeDate(2027, 1, 4)), row.long_date);
    EXPECT_EQ(FormatDateTime(FormatSettings().DayMonthFormat, EncodeDate(2027, 1, 4)), row.day_month);
  }
  // The C locale keeps the program's own English.
  const fixtures::TScopedFormatSettings english(TFormatSettings::English());
  AdoptLocaleLongDate(QLocale::c());
  // Day before month and no comma, unlike the en_US row above.
  EXPECT_EQ(FormatDateTime(FormatSettings().LongDateFormat, EncodeDate(2027, 1, 4)), "Monday 4 January 2027");
}

}  // namespace
