#include <langinfo.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/sysutils.h"

namespace {

// Converts a strftime pattern of the locale into one of ours.
std::string FromStrftime(const char* fmt) {
  std::string out;
  auto literal = [&](char c) {
    if (c == '/' || c == ':') {
      out += c;  // becomes the separator again when formatted
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      out += '"';
      out += c;
      out += '"';
    } else {
      out += c;
    }
  };
  for (const char* p = fmt; p && *p; ++p) {
    if (*p != '%') {
      literal(*p);
      continue;
    }
    ++p;
    while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#') ++p;
    switch (*p) {
      case 'd':
        out += "dd";
        break;
      case 'e':
        out += "d";
        break;
      case 'm':
        out += "mm";
        break;
      case 'y':
        out += "yy";
        break;
      case 'Y':
        out += "yyyy";
        break;
      case 'b':
      case 'h':
        out += "mmm";
        break;
      case 'B':
        out += "mmmm";
        break;
      case 'a':
        out += "ddd";
        break;
      case 'A':
        out += "dddd";
        break;
      case 'H':
      case 'I':
        out += "hh";
        break;
      case 'k':
      case 'l':
        out += "h";
        break;
      case 'M':
        out += "nn";
        break;
      case 'S':
        out += "ss";
        break;
      case 'p':
      case 'P':
        out += "ampm";
        break;
      case 'D':
        out += "mm/dd/yy";
        break;
      case 'F':
        out += "yyyy-mm-dd";
        break;
      case 'T':
        out += "hh:nn:ss";
        break;
      case 'R':
        out += "hh:nn";
        break;
      case 'r':
        out += "hh:nn:ss ampm";
        break;
      case '%':
        out += '%';
        break;
      case '\0':
        return out;
      default:
        break;  // time zones, week numbers: not shown by this program
    }
  }
  return out;
}

// A strftime pattern as a list of conversions (one letter, e.g. "H") and
// literal texts (longer, or marked by a leading '='), with %T, %R, %r, %D
// and %F spelled out.
std::vector<std::string> StrftimeTokens(const char* fmt) {
  std::vector<std::string> tokens;
  auto text = [&](char c) {
    if (tokens.empty() || tokens.back().size() == 1 || tokens.back()[0] != '=') tokens.emplace_back("=");
    tokens.back() += c;
  };
  auto conversions = [&](const char* spelled) {
    for (const char* q = spelled; *q; ++q) {
      if (*q == '%') {
        tokens.emplace_back(1, *++q);
      } else {
        text(*q);
      }
    }
  };
  for (const char* p = fmt; p && *p; ++p) {
    if (*p != '%') {
      text(*p);
      continue;
    }
    ++p;
    while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#') ++p;
    if (*p == '\0') break;
    switch (*p) {
      case 'T':
        conversions("%H:%M:%S");
        break;
      case 'R':
        conversions("%H:%M");
        break;
      case 'r':
        conversions("%I:%M:%S %p");
        break;
      case 'D':
        conversions("%m/%d/%y");
        break;
      case 'F':
        conversions("%Y-%m-%d");
        break;
      case '%':
        text('%');
        break;
      default:
        tokens.emplace_back(1, *p);
    }
  }
  return tokens;
}

// The separator of a pattern: the one punctuation character (blanks aside)
// between the first conversion of `first` and a following one of `second`;
// `fallback` where the text between is anything else, a letter or a
// character of more than one byte (時 between hour and minute).
char SeparatorOf(const char* fmt, const char* first, const char* second, char fallback) {
  const std::vector<std::string> tokens = StrftimeTokens(fmt);
  auto is_conversion_of = [](const std::string& token, const char* set) {
    return token.size() == 1 && std::strchr(set, token[0]) != nullptr;
  };
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (!is_conversion_of(tokens[i], first)) continue;
    if (tokens[i + 1].size() < 2 || tokens[i + 1][0] != '=' || !is_conversion_of(tokens[i + 2], second))
      return fallback;
    char found = 0;
    for (std::size_t k = 1; k < tokens[i + 1].size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(tokens[i + 1][k]);
      if (c == ' ') continue;
      // ASCII punctuation only: a byte of a longer character is no separator.
      if (found || c >= 0x80 || !std::ispunct(c)) return fallback;
      found = static_cast<char>(c);
    }
    return found ? found : fallback;
  }
  return fallback;
}

}  // namespace

TFormatSettings TFormatSettings::FromLocale() {
  // The C library has no long date: the program's own stands until the
  // tray program takes the desktop's (the toolkit's) for the locale.
  TFormatSettings fs = English();
  const char* date_format = nl_langinfo(D_FMT);
  const char* time_format = nl_langinfo(T_FMT);
  fs.ShortDateFormat = FromStrftime(date_format);
  fs.LongTimeFormat = FromStrftime(time_format);
  if (fs.ShortDateFormat.empty()) fs.ShortDateFormat = "mm/dd/yy";
  if (fs.LongTimeFormat.empty()) fs.LongTimeFormat = "hh:nn:ss";
  // Where the locale's format has none, the C locale's separators.
  fs.DateSeparator = SeparatorOf(date_format, "deymYCbBh", "deymYCbBh", '/');
  fs.TimeSeparator = SeparatorOf(time_format, "HIkl", "M", ':');
  fs.ShortTimeFormat = ShortTimeOf(fs.LongTimeFormat, fs.TimeSeparator);
  // The numbers' decimal sign (LC_NUMERIC), as printf writes it.
  if (const char* radix = nl_langinfo(RADIXCHAR); radix && *radix) fs.DecimalSeparator = radix;
  const char* am = nl_langinfo(AM_STR);
  const char* pm = nl_langinfo(PM_STR);
  if (am && *am) fs.TimeAMString = am;
  if (pm && *pm) fs.TimePMString = pm;
  static constexpr nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                       MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  static constexpr nl_item kAbMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                         ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  static constexpr nl_item kDay[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
  static constexpr nl_item kAbDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
  for (int i = 0; i < 12; ++i) {
    fs.LongMonthNames[i] = nl_langinfo(kMon[i]);
    fs.ShortMonthNames[i] = nl_langinfo(kAbMon[i]);
  }
  for (int i = 0; i < 7; ++i) {
    fs.LongDayNames[i] = nl_langinfo(kDay[i]);
    fs.ShortDayNames[i] = nl_langinfo(kAbDay[i]);
  }
  return fs;
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return LocalDateTimeFromUnixNs(static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec);
}

TDateTime LocalDateTimeFromUnixNs(std::int64_t unix_ns) {
  const std::int64_t whole = unix_ns >= 0 ? unix_ns / 1'000'000'000 : -((-unix_ns + 999'999'999) / 1'000'000'000);
  std::tm tm{};
  const time_t secs = static_cast<time_t>(whole);
  localtime_r(&secs, &tm);
  // To the microsecond, what a TDateTime of these years still resolves: an
  // SNTP offset is measured against this reading.
  const std::int64_t local_us = (whole + tm.tm_gmtoff) * 1000000 + (unix_ns - whole * 1'000'000'000) / 1000;
  return static_cast<TDateTime>(25569.0L + static_cast<long double>(local_us) / 86400.0e6L);
}
