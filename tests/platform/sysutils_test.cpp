/*
 * Checks the date arithmetic, the pattern formatter, the rounding rules and the text helpers
 * against fixed results. A TDateTime counts days from 1899-12-30, with the time as a fraction
 * added to the day, so the tests build an instant by adding EncodeTime to EncodeDate and then
 * decode it, format it or turn it into Unix time. Dates before day zero are negative and get cases
 * of their own, because the fraction still runs forward there. The tests share no state but a
 * constant set of format settings.
 */
#include "platform/sysutils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Fixed settings, so the expected texts don't change with the locale of the machine. Their short
// date is dd.mm.yyyy and their long time hh:nn:ss, as the "c", "ddddd" and "tt" cases below show.
const TFormatSettings kEnglish = TFormatSettings::English();

// Year 1 is reached by running the Gregorian rules backwards past 1582, without a Julian calendar
// in between.
TEST(EncodeDate, KnownDays) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1582, 10, 15), -115858);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
}

// 1999 has no 29 February, but 2000 has one, since a century year divisible by 400 is a leap year.
// Hour 24 is refused too: the midnight that ends a day is written as hour 0 of the next.
TEST(EncodeDate, RejectsDaysThatDoNotExist) {
  EXPECT_THROW(EncodeDate(1999, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2000, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2000, 1, 0), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
}

// Noon is added so that a negative day has a fraction. 1582-10-15 at noon is -115857.5, which must
// be floored to -115858; truncation would give the day after.
TEST(DecodeDate, RoundTripsEveryDayOfTheGregorianEra) {
  using namespace std::chrono;
  int y = 0, m = 0, d = 0;
  for (sys_days day = sys_days{1582y / October / 15}; day <= sys_days{9999y / December / 31}; day += days{1}) {
    const year_month_day ymd{day};
    const TDateTime t =
        EncodeDate(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))) + EncodeTime(12, 0, 0, 0);
    DecodeDate(t, y, m, d);
    // An ASSERT ends the test at the first wrong day; an EXPECT could report about three million
    // of them.
    ASSERT_EQ(y, int(ymd.year()));
    ASSERT_EQ(m, int(unsigned(ymd.month())));
    ASSERT_EQ(d, int(unsigned(ymd.day())));
    // DayOfWeek counts from 1 for Sunday, while c_encoding counts from 0 for Sunday, hence the
    // added one.
    ASSERT_EQ(DayOfWeek(t), int(weekday{day}.c_encoding()) + 1);
  }
}

// -0.75 is day -1 plus 0.25, and a quarter of a day is 06:00. Were the fraction taken as a
// distance from zero, 0.75 would read as 18:00.
TEST(DecodeDateTime, IsLinearOnBothSidesOfDayZero) {
  // 1899-12-29 06:00 lies a quarter day after the start of that day.
  const TDateTimeParts p = DecodeDateTime(-0.75);
  EXPECT_EQ(p.Year, 1899);
  EXPECT_EQ(p.Month, 12);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 6);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", EncodeDate(1583, 3, 21) + EncodeTime(5, 52, 44, 0), kEnglish),
            "1583-03-21 05:52:44");
}

TEST(DecodeDateTime, RoundsToTheMillisecondBeforeSplitting) {
  // Just short of midnight by less than half a millisecond is midnight of the
  // next day, never 24:00.
  const TDateTime t = EncodeDate(2000, 1, 1) + (MSecsPerDay - 0.4) / MSecsPerDay;
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t, kEnglish), "2000-01-02 00:00:00.000");
  int h, n, s, ms;
  DecodeTime(EncodeTime(13, 14, 15, 999), h, n, s, ms);
  // Packs the four fields into one figure so that a single comparison covers them: 130000000 +
  // 1400000 + 15000 + 999.
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 131415999);
}

struct FormatCase {
  const char* pattern;
  const char* expected;
};

class FormatDateTimePatterns : public ::testing::TestWithParam<FormatCase> {};

// Month 3 and minute 5 differ, so a case shows which of the two an "m" was taken for. The single
// digits show the padding, and hour 14 shows the change to a 12-hour clock.
TEST_P(FormatDateTimePatterns, WriteAsTheRunTimeLibraryDoes) {
  // Friday 5 March 1999, 14:05:09.045
  const TDateTime t = EncodeDate(1999, 3, 5) + EncodeTime(14, 5, 9, 45);
  EXPECT_EQ(FormatDateTime(GetParam().pattern, t, kEnglish), GetParam().expected);
}

// An "m" straight after an hour field means minutes, so "hh:mm:ss" gives 05; in "hh d mm" the day
// comes between and "mm" is the month, 03. An am/pm mark later in the pattern already changes the
// hour before it, 14 to 2. Quoted text is copied without its quotes, and upper-case letters work
// like lower-case ones.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDateTimePatterns,
    ::testing::Values(FormatCase{"dd.mm.yyyy", "05.03.1999"}, FormatCase{"d/m/yy", "5.3.99"},
                      FormatCase{"dddd", "Friday"}, FormatCase{"ddd d mmm", "Fri 5 Mar"}, FormatCase{"hh:nn", "14:05"},
                      FormatCase{"hh:mm:ss", "14:05:09"}, FormatCase{"h:m:s", "14:5:9"},
                      FormatCase{"hh:nn:ss d mmmm yyyy", "14:05:09 5 March 1999"}, FormatCase{"hh d mm", "14 5 03"},
                      FormatCase{"zzz z", "045 45"}, FormatCase{"h am/pm", "2 pm"}, FormatCase{"hh AMPM", "02 PM"},
                      FormatCase{"H A/P", "2 P"}, FormatCase{"\"day\" d 'of' mmmm", "day 5 of March"},
                      FormatCase{"c", "05.03.1999 14:05:09"}, FormatCase{"ddddd", "05.03.1999"},
                      FormatCase{"tt", "14:05:09"}, FormatCase{"t", "14:05"}, FormatCase{"YYYY-MM-DD", "1999-03-05"}));

TEST(DateTimeToStr, LeavesOutTheTimeAtExactlyMidnight) {
  EXPECT_EQ(DateTimeToStr(EncodeDate(1998, 10, 23) + EncodeTime(14, 30, 5, 0), kEnglish), "23.10.1998 14:30:05");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2000, 1, 1), kEnglish), "01.01.2000");
  // The time is left out by its value, not by its printed text: one millisecond past midnight
  // still shows, though it prints as zeros.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 0, 1), kEnglish), "01.01.2000 00:00:00");
}

// Round takes a tie to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while Trunc drops the
// fraction, so -2.7 gives -2.
TEST(Rounding, TiesGoToEvenAndTruncationTowardZero) {
  const struct {
    long double x;
    std::int64_t round, trunc;
  } cases[] = {{2.5L, 2, 2},
               {3.5L, 4, 3},
               {-2.5L, -2, -2},
               {-3.5L, -4, -3},
               {0.49999L, 0, 0},
               {-2.7L, -3, -2},
               {1e15L + 0.5L, 1000000000000000, 1000000000000000}};
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << double(c.x);
    EXPECT_EQ(Trunc(c.x), c.trunc) << double(c.x);
  }
  // What has no 64-bit integer value throws instead of returning some number: not-a-number,
  // infinity, and 1e30, far above the limit of about 9.2e18.
  EXPECT_THROW(Round(NAN), EInvalidOp);
  EXPECT_THROW(Trunc(INFINITY), EInvalidOp);
  EXPECT_THROW(Round(1e30L), EInvalidOp);
}

TEST(UnixTime, ConvertsBothWays) {
  // 25569 is the number of days from 1899-12-30 to 1970-01-01.
  EXPECT_EQ(UnixMsToDateTime(0), 25569.0);
  EXPECT_EQ(DateTimeToUnixMs(EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 1, 500)), 946684801500);
}

TEST(PrintableText, EscapesControlsAndBrokenBytesKeepsUtf8) {
  const struct {
    // A std::string, because the case with a zero byte needs its explicit length of 3; a plain C
    // string would end after "a".
    std::string text;
    const char* printed;
  } cases[] = {
      {"time.example.org", "time.example.org"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
      {"\x7f", "\\x7f"},
      {"back\\slash", "back\\x5cslash"},  // so an escape cannot be forged
      {"z\xc3\xbcrich.\xe6\x97\xa5\xf0\x9f\x95\x90", "z\xc3\xbcrich.\xe6\x97\xa5\xf0\x9f\x95\x90"},  // UTF-8 as it is
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},                              // a C1 control, U+009B
      {"\xc2\xa0", "\xc2\xa0"},                      // U+00A0 is no control
      {"\xff\xc3", "\\xff\\xc3"},                    // not UTF-8; cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text), c.printed) << c.printed;
}

TEST(Exceptions, CarryTheirMessages) {
  EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
  EXPECT_EQ(EZeroDivide().Message(), "Floating point division by zero");
  // Binding to the base class shows that EOverflow can be caught as an EMathError with its message
  // intact. The const reference keeps the temporary alive to the end of the test.
  const EMathError& overflow = EOverflow();
  EXPECT_EQ(overflow.Message(), "Floating point overflow");
}

}  // namespace

// An event of the days around now needs no weekday and no year: what is
// left of each language's long date, with its own joints ("7. Januar",
// "1月7日", "January 7", "7 de enero").
TEST(DayMonthOf, LeavesTheDayAndTheMonthAsTheLanguageJoinsThem) {
  // The text joining the year to the rest goes with the year, while the text between day and month
  // stays: the Spanish row loses its second 'de' and keeps the first. A pattern with neither
  // weekday nor year comes back unchanged.
  const struct {
    const char* long_date;
    const char* day_month;
  } rows[] = {
      {"dddd d mmmm yyyy", "d mmmm"},     // the program's English, French, Dutch
      {"dddd, d. mmmm yyyy", "d. mmmm"},  // German
      {"dddd d. mmmm yyyy", "d. mmmm"},   // Finnish
      {"dddd, mmmm d, yyyy", "mmmm d"},   // American English
      {"dddd, d mmmm yyyy", "d mmmm"},    // British English, Polish
      {"yyyy\xE5\xB9\xB4m\xE6\x9C\x88"
       "d\xE6\x97\xA5"
       "dddd",
       "m\xE6\x9C\x88"
       "d\xE6\x97\xA5"},                                                   // 2027年1月4日月曜日
      {"yyyy\xEB\x85\x84 mmmm d\xEC\x9D\xBC dddd", "mmmm d\xEC\x9D\xBC"},  // Korean
      {"dddd, d 'de' mmmm 'de' yyyy", "d 'de' mmmm"},                      // Spanish
      {"dddd, d mmmm yyyy 'r.'", "d mmmm"},                                // a word after the year goes with it
      {"ddd d mmm yyyy", "d mmm"},
      {"d mmmm", "d mmmm"},
  };
  for (const auto& row : rows) EXPECT_EQ(DayMonthOf(row.long_date), row.day_month) << row.long_date;
}

// Terminal columns: a CJK character takes two, a combining mark none.
TEST(DisplayWidth, CountsColumnsNotBytesOrCharacters) {
  // Three CJK characters are nine bytes but six columns. A byte that is not UTF-8 still counts as
  // one column.
  const struct {
    const char* text;
    std::size_t width;
  } rows[] = {
      {"", 0},
      {"Mon", 3},
      {"Mo\xC3\xA4", 3},                            // Moä
      {"\xE6\x9C\x88", 2},                          // 月
      {"\xE6\x9C\x88\xE6\x9B\x9C\xE6\x97\xA5", 6},  // 月曜日
      {"1\xE6\x9C\x88", 3},                         // 1月
      {"\xED\x95\x9C", 2},                          // 한
      {"e\xCC\x81", 1},                             // e and a combining acute
      {"\xEF\xBC\xA1", 2},                          // Ａ, full width
      {"\xFF", 1},                                  // not UTF-8
  };
  for (const auto& row : rows) EXPECT_EQ(DisplayWidth(row.text), row.width) << row.text;
}
