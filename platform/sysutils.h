// Run-time library: exceptions, TDateTime and its date routines, formatting
// of dates and times with patterns, rounding.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>

// Days since 1899-12-30 00:00 plus the fraction of the day. The value is
// linear on both sides of day 0: 1899-12-29 06:00 is -0.75.
using TDateTime = double;

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

// Floating-point faults. The processor would trap on them; we check
// explicitly and throw, so no NaN or infinity ever leaves a computation.
class EMathError : public Exception {
public:
  using Exception::Exception;
};
class EInvalidOp : public EMathError {
public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EZeroDivide : public EMathError {
public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// A date or time that does not exist (EncodeDate(1999, 2, 30)).
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

constexpr double MSecsPerDay = 86400000.0;

// Proleptic Gregorian calendar; years 1..9999.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);

// Every decoding rounds the instant to whole milliseconds first, so the date
// and the time of day of one value always agree (23:59:59.9996 is the next
// day's 00:00:00.000, never 24:00).
struct TDateTimeParts {
  int Year, Month, Day;
  int Hour, Minute, Second, Millisecond;
  int DayOfWeek;  // 1 = Sunday .. 7 = Saturday
};
TDateTimeParts DecodeDateTime(TDateTime t);
void DecodeDate(TDateTime t, int& year, int& month, int& day);
void DecodeTime(TDateTime t, int& hour, int& minute, int& second, int& millisecond);
int DayOfWeek(TDateTime t);

// The local date and time of this machine, to the microsecond.
TDateTime Now();
// An instant (nanoseconds since 1970 UTC) as local date and time by the
// zone's rules at that instant, to the microsecond: what Now() gives for
// the clock's reading.
TDateTime LocalDateTimeFromUnixNs(std::int64_t unix_ns);
// Conversions between TDateTime and Unix time, in milliseconds.
TDateTime UnixMsToDateTime(std::int64_t unix_ms);
std::int64_t DateTimeToUnixMs(TDateTime t);

// Round half to even; Trunc toward zero. Both throw EInvalidOp for a NaN or
// infinity, or for a value beyond the 64-bit range.
std::int64_t Round(long double x);
std::int64_t Trunc(long double x);

// A count of 10^-decimals units as a decimal number, with `decimal` as the
// decimal sign: All shows every decimal (42 with 3 gives "0.042", -1250
// "-1.250"), Needed only as many as the value needs (10000 gives "10", 250
// "0.25").
enum class TDecimals : std::uint8_t { All, Needed };
std::string FixedPointText(std::int64_t value, int decimals, TDecimals shown = TDecimals::All,
                           const std::string& decimal = ".");
// The same appended to `out`, for a caller that writes many.
void AppendFixedPointText(std::string& out, std::int64_t value, int decimals, TDecimals shown = TDecimals::All,
                          const std::string& decimal = ".");
// Milliseconds as seconds: FixedPointText with three decimals.
// Nanoseconds to the nearest millisecond, half to even.
std::int64_t NearestMillisecond(std::int64_t ns);
// value / divisor (divisor > 0) rounded half to even, in whole numbers.
std::int64_t DivideRoundingHalfToEven(std::int64_t value, std::int64_t divisor);
std::string MillisecondsAsSeconds(std::int64_t ms, TDecimals shown = TDecimals::All, const std::string& decimal = ".");

// What FormatDateTime takes from the user's regional settings. Read from the
// C library's locale (LC_TIME), so the command line and the windows agree;
// on Windows from the user's locale (GetLocaleInfoEx), which gives UTF-8
// names where the C library there gives the ANSI code page.
struct TFormatSettings {
  std::string ShortDateFormat;
  // The date written out, with the weekday ("dddd, d. mmmm yyyy" in
  // German), and the same without weekday and year ("d. mmmm"), for an
  // event of the days around now.
  std::string LongDateFormat;
  std::string DayMonthFormat;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string DecimalSeparator = ".";  // of numbers, from LC_NUMERIC: "," in de_DE
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames;  // [0] = Sunday
  std::array<std::string, 7> LongDayNames;

  // Settings of the current LC_TIME locale (the decimal sign: LC_NUMERIC).
  static TFormatSettings FromLocale();
  // Fixed English settings with day-month-year dates (23.10.1998 14:30:05):
  // what tests compare with.
  static TFormatSettings English();
};

// The day and month of a long date pattern: the weekday and the year left
// out with what joins them to the rest ("dddd, d. mmmm yyyy" gives
// "d. mmmm", "yyyy年m月d日dddd" "m月d日", "dddd, mmmm d, yyyy" "mmmm d").
std::string DayMonthOf(const std::string& long_date);

// The short time of a long time pattern: the same without its seconds
// ("hh:nn:ss" gives "hh:nn", "h.nn.ss ampm" with '.' "h.nn ampm").
std::string ShortTimeOf(const std::string& long_time, char time_separator);

#ifdef _WIN32
// A date or time picture of the user's locale ("M/d/yyyy", "HH:mm:ss",
// "h:mm:ss tt") in the pattern letters of FormatDateTime; quoted text stays
// quoted, '/' and ':' stay (and so format as the separators they are).
std::string FromLocalePicture(const std::string& picture);
#endif

// The process-wide settings, read from the locale on first use. Call
// setlocale(LC_ALL, "") before the first formatting.
const TFormatSettings& FormatSettings();
// Replaces them, in place (references to them see the new ones): the tray
// program adds what only the desktop knows of the locale, tests set a
// locale's. Before any other thread formats.
void SetFormatSettings(const TFormatSettings& settings);

// Patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (m right after an h
// token is the minute), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c,
// am/pm a/p ampm (these switch h to the 12-hour clock), '/' the date
// separator, ':' the time separator, "..." and '...' literal text.
std::string FormatDateTime(const std::string& format, TDateTime t, const TFormatSettings& settings);
std::string FormatDateTime(const std::string& format, TDateTime t);

// Short date, a space, long time; the time is left out at exactly midnight.
std::string DateTimeToStr(TDateTime t, const TFormatSettings& settings);
std::string DateTimeToStr(TDateTime t);

// The columns UTF-8 text takes on a terminal: two for a wide character
// (the CJK scripts, Hangul, full-width forms), none for a combining mark,
// one for every other character and for a byte that is not UTF-8. The
// same in every locale.
std::size_t DisplayWidth(const std::string& text);

// Text from outside (a typed host, a server's words) made safe to print on a
// terminal: control characters (C0, DEL, C1), bytes that are not UTF-8 and
// the backslash as \xNN; every other character, UTF-8 included, as it is.
std::string PrintableText(const std::string& text);
