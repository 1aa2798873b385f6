/*
 * Reads the clock and the user's regional settings from Windows and turns them into the program's
 * own date values and format strings. Clock time goes from FILETIME ticks to Unix nanoseconds,
 * then through the zone's bias to a local TDateTime. For the settings, LocaleText fetches each
 * item as UTF-8, FromLocalePicture rewrites the date and time pictures, and FromLocale lays the
 * results over the English defaults, so that an item the system lacks still has a value.
 */
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/sysutils.h"
#include "platform/timezone.h"
#include "platform/winapi.h"

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifference = 116444736000000000LL;

// A text of the user's locale, as UTF-8; empty when the system has none.
std::string LocaleText(LCTYPE item) {
  wchar_t buffer[128] = {};
  // The count includes the terminating null: 1 is an empty text, 0 a failure, such as a text too
  // long for the buffer.
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer, 128);
  return n > 1 ? Narrow(std::wstring(buffer, static_cast<std::size_t>(n - 1))) : std::string();
}

// The first ASCII punctuation character of a picture outside quotes, or
// `fallback`.
char SeparatorOf(const std::string& picture, char fallback) {
  bool quoted = false;
  for (char c : picture) {
    if (c == '\'') quoted = !quoted;
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are parts of multi-byte UTF-8 characters and are passed over. A space is
    // no punctuation, so "d. M. yyyy" gives '.'.
    if (!quoted && u < 0x80 && u != '\'' && std::ispunct(u)) return c;
  }
  return fallback;
}

}  // namespace

// Works through runs of equal characters. Months become 'm' here, so minutes must become 'n':
// "HH:mm:ss" gives "hh:nn:ss" and "h:mm tt" gives "h:nn ampm".
std::string FromLocalePicture(const std::string& picture) {
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    if (c == '\'') {
      // Without a closing quote the rest of the picture counts as quoted, and i then lands past
      // the end, which stops the loop.
      const std::size_t end = std::min(picture.find('\'', i + 1), picture.size());
      out += '\'' + picture.substr(i + 1, end - i - 1) + '\'';
      i = end + 1;
      continue;
    }
    switch (c) {
      case 'd':
        out += std::string(run > 4 ? 4 : run, 'd');
        break;
      case 'M':
        out += std::string(run > 4 ? 4 : run, 'm');
        break;
      case 'y':
        out += run >= 3 ? "yyyy" : "yy";
        break;
      case 'h':
      case 'H':
        // Both hour letters give the same code; a 12-hour clock differs only by what 't' adds.
        out += run >= 2 ? "hh" : "h";
        break;
      case 'm':
        out += run >= 2 ? "nn" : "n";
        break;
      case 's':
        out += run >= 2 ? "ss" : "s";
        break;
      case 't':
        out += run >= 2 ? "ampm" : "a/p";
        break;
      case 'g':
        break;  // the era: not shown by this program
      default:
        // Letters with no meaning above are quoted so that they stay text; separators and UTF-8
        // bytes pass through as they are.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
          out += '"' + std::string(run, c) + '"';
        else
          out += std::string(run, c);
    }
    i += run;
  }
  return out;
}

TDateTime Now() {
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  // The low half is unsigned, so widening it cannot spill sign bits into the high half.
  const std::int64_t ticks = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return LocalDateTimeFromUnixNs((ticks - kEpochDifference) * 100);
}

TDateTime LocalDateTimeFromUnixNs(std::int64_t unix_ns) {
  const std::int64_t utc_us = unix_ns / 1000;
  // The bias is the one in force at that instant, not now, so a summer time converted in winter
  // keeps its summer offset.
  const std::int64_t bias_minutes = GetTimeZoneInformationAt(utc_us / 1000000).Bias;
  // Bias leads from local time to UTC, so it is subtracted here: -540 (UTC+9) puts local time nine
  // hours ahead.
  const std::int64_t local_us = utc_us - bias_minutes * 60000000LL;
  // 25569 is the day number of 1970-01-01 and the fraction is the time of day: a local_us of
  // 43200000000 gives 25569.5, noon.
  return static_cast<TDateTime>(25569.0L + static_cast<long double>(local_us) / 86400.0e6L);
}

TFormatSettings TFormatSettings::FromLocale() {
  TFormatSettings fs = English();
  const std::string date_picture = LocaleText(LOCALE_SSHORTDATE);
  const std::string time_picture = LocaleText(LOCALE_STIMEFORMAT);
  fs.ShortDateFormat = FromLocalePicture(date_picture);
  fs.LongTimeFormat = FromLocalePicture(time_picture);
  if (fs.ShortDateFormat.empty()) fs.ShortDateFormat = "mm/dd/yy";
  // The user's long date, as the system writes it.
  if (std::string long_date = FromLocalePicture(LocaleText(LOCALE_SLONGDATE)); !long_date.empty()) {
    fs.LongDateFormat = long_date;
    fs.DayMonthFormat = DayMonthOf(long_date);
  }
  if (fs.LongTimeFormat.empty()) fs.LongTimeFormat = "hh:nn:ss";
  // Taken from the system's pictures, not the converted ones, where an added double quote would
  // itself count as punctuation.
  fs.DateSeparator = SeparatorOf(date_picture, '/');
  fs.TimeSeparator = SeparatorOf(time_picture, ':');
  // Needs the final LongTimeFormat and TimeSeparator, so it comes after both.
  fs.ShortTimeFormat = ShortTimeOf(fs.LongTimeFormat, fs.TimeSeparator);
  if (std::string decimal = LocaleText(LOCALE_SDECIMAL); !decimal.empty()) fs.DecimalSeparator = decimal;
  if (std::string am = LocaleText(LOCALE_S1159); !am.empty()) fs.TimeAMString = am;
  if (std::string pm = LocaleText(LOCALE_S2359); !pm.empty()) fs.TimePMString = pm;
  for (int i = 0; i < 12; ++i) {
    if (std::string name = LocaleText(LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(i)); !name.empty())
      fs.LongMonthNames[i] = name;
    if (std::string name = LocaleText(LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(i)); !name.empty())
      fs.ShortMonthNames[i] = name;
  }
  // The system counts days from Monday (1) to Sunday (7); ours from Sunday.
  for (int i = 0; i < 7; ++i) {
    // Sunday, i = 0, gives offset 6, the system's seventh day; Monday, i = 1, gives 0.
    const LCTYPE day = static_cast<LCTYPE>((i + 6) % 7);
    if (std::string name = LocaleText(LOCALE_SDAYNAME1 + day); !name.empty()) fs.LongDayNames[i] = name;
    if (std::string name = LocaleText(LOCALE_SABBREVDAYNAME1 + day); !name.empty()) fs.ShortDayNames[i] = name;
  }
  return fs;
}
