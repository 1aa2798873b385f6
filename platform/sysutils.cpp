#include "platform/sysutils.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};
constexpr std::int64_t kMsPerDay = 86400000;

std::int64_t RoundToMs(TDateTime t) { return Round(static_cast<long double>(t) * kMsPerDay); }

std::string Pad(int value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

bool StartsWithNoCase(const std::string& s, std::size_t pos, const char* word) {
  for (std::size_t i = 0; word[i]; ++i) {
    if (pos + i >= s.size()) return false;
    char a = s[pos + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != word[i]) return false;
  }
  return true;
}

void Format(std::string& out, const std::string& fmt, const TDateTimeParts& p, TDateTime t, const TFormatSettings& fs,
            int depth) {
  if (depth > 2) return;  // nested c / ddddd / tt in a locale pattern
  const bool twelve = [&] {
    for (std::size_t i = 0; i < fmt.size(); ++i)
      if (StartsWithNoCase(fmt, i, "am/pm") || StartsWithNoCase(fmt, i, "a/p") || StartsWithNoCase(fmt, i, "ampm"))
        return true;
    return false;
  }();
  char last_token = 0;
  std::size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    char token = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    std::size_t count = 1;
    while (i + count < fmt.size() &&
           (fmt[i + count] == c || fmt[i + count] == token || fmt[i + count] == static_cast<char>(token - 'A' + 'a')))
      ++count;
    if (token >= 'A' && token <= 'Z') {
      if (token == 'M' && last_token == 'H') token = 'N';
      last_token = token;
    }
    switch (token) {
      case 'Y':
        out += count <= 2 ? Pad(p.Year % 100, 2) : Pad(p.Year, 4);
        i += count;
        break;
      case 'M':
        if (count == 1)
          out += std::to_string(p.Month);
        else if (count == 2)
          out += Pad(p.Month, 2);
        else if (count == 3)
          out += fs.ShortMonthNames[p.Month - 1];
        else
          out += fs.LongMonthNames[p.Month - 1];
        i += count > 4 ? 4 : count;
        break;
      case 'D':
        if (count == 1)
          out += std::to_string(p.Day);
        else if (count == 2)
          out += Pad(p.Day, 2);
        else if (count == 3)
          out += fs.ShortDayNames[p.DayOfWeek - 1];
        else if (count == 4)
          out += fs.LongDayNames[p.DayOfWeek - 1];
        else if (count == 5)
          Format(out, fs.ShortDateFormat, p, t, fs, depth + 1);
        else
          Format(out, fs.LongDateFormat, p, t, fs, depth + 1);
        i += count > 6 ? 6 : count;
        break;
      case 'H': {
        int h = p.Hour;
        if (twelve) {
          h %= 12;
          if (h == 0) h = 12;
        }
        out += count == 1 ? std::to_string(h) : Pad(h, 2);
        i += count > 2 ? 2 : count;
        break;
      }
      case 'N':
        out += count == 1 ? std::to_string(p.Minute) : Pad(p.Minute, 2);
        i += count > 2 ? 2 : count;
        break;
      case 'S':
        out += count == 1 ? std::to_string(p.Second) : Pad(p.Second, 2);
        i += count > 2 ? 2 : count;
        break;
      case 'Z':
        out += count < 3 ? std::to_string(p.Millisecond) : Pad(p.Millisecond, 3);
        i += count >= 3 ? 3 : count;
        break;
      case 'T':
        Format(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, t, fs, depth + 1);
        i += count > 2 ? 2 : count;
        break;
      case 'C':
        Format(out, fs.ShortDateFormat, p, t, fs, depth + 1);
        if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0) {
          out += ' ';
          Format(out, fs.LongTimeFormat, p, t, fs, depth + 1);
        }
        i += 1;
        break;
      case 'A':
        if (StartsWithNoCase(fmt, i, "am/pm")) {
          std::string s = p.Hour < 12 ? "am" : "pm";
          if (fmt[i] == 'A') s = p.Hour < 12 ? "AM" : "PM";
          out += s;
          i += 5;
        } else if (StartsWithNoCase(fmt, i, "a/p")) {
          out += fmt[i] == 'A' ? (p.Hour < 12 ? "A" : "P") : (p.Hour < 12 ? "a" : "p");
          i += 3;
        } else if (StartsWithNoCase(fmt, i, "ampm")) {
          out += p.Hour < 12 ? fs.TimeAMString : fs.TimePMString;
          i += 4;
        } else {
          out += c;
          i += 1;
        }
        break;
      case '/':
        out += fs.DateSeparator;
        i += 1;
        break;
      case ':':
        out += fs.TimeSeparator;
        i += 1;
        break;
      case '"':
      case '\'': {
        std::size_t end = fmt.find(c, i + 1);
        if (end == std::string::npos) end = fmt.size();
        out.append(fmt, i + 1, end - i - 1);
        i = end + 1;
        break;
      }
      default:
        out += c;
        i += 1;
        break;
    }
  }
}

}  // namespace

TDateTime EncodeDate(int y, int m, int d) {
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || !ymd.ok())
    throw EConvertError("Invalid argument to date encode");
  return static_cast<double>((sys_days{ymd} - kEpoch).count());
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw EConvertError("Invalid argument to time encode");
  return ((hour * 3600000.0) + (minute * 60000.0) + (second * 1000.0) + millisecond) / MSecsPerDay;
}

TDateTimeParts DecodeDateTime(TDateTime t) {
  const std::int64_t total = RoundToMs(t);
  const std::int64_t day_count = floor<std::chrono::days>(milliseconds{total}).count();
  std::int64_t ms = total - day_count * kMsPerDay;
  if (day_count < -4000000 || day_count > 4000000) throw EConvertError("Invalid date value");
  const sys_days sd = kEpoch + std::chrono::days{day_count};
  const year_month_day ymd{sd};
  TDateTimeParts p{};
  p.Year = static_cast<int>(ymd.year());
  p.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  p.DayOfWeek = static_cast<int>(weekday{sd}.c_encoding()) + 1;
  p.Hour = static_cast<int>(ms / 3600000);
  ms %= 3600000;
  p.Minute = static_cast<int>(ms / 60000);
  ms %= 60000;
  p.Second = static_cast<int>(ms / 1000);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

void DecodeDate(TDateTime t, int& y, int& m, int& d) {
  const TDateTimeParts p = DecodeDateTime(t);
  y = p.Year;
  m = p.Month;
  d = p.Day;
}

void DecodeTime(TDateTime t, int& h, int& n, int& s, int& ms) {
  const TDateTimeParts p = DecodeDateTime(t);
  h = p.Hour;
  n = p.Minute;
  s = p.Second;
  ms = p.Millisecond;
}

int DayOfWeek(TDateTime t) { return DecodeDateTime(t).DayOfWeek; }

TDateTime UnixMsToDateTime(std::int64_t unix_ms) { return 25569.0 + static_cast<double>(unix_ms) / MSecsPerDay; }

std::int64_t DateTimeToUnixMs(TDateTime t) { return RoundToMs(t) - 25569LL * kMsPerDay; }

std::string ShortTimeOf(const std::string& long_time, char time_separator) {
  std::string short_time = long_time;
  for (const std::string& seconds : {std::string(":ss"), time_separator + std::string("ss")}) {
    if (auto pos = short_time.find(seconds); pos != std::string::npos) {
      short_time.erase(pos, seconds.size());
      break;
    }
  }
  return short_time;
}

std::int64_t NearestMillisecond(std::int64_t ns) { return Round(static_cast<long double>(ns) / 1.0e6L); }

std::string FixedPointText(std::int64_t value, int decimals, TDecimals shown, const std::string& decimal) {
  std::uint64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  // The magnitude unsigned, so the most negative value has one too.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string fraction = decimals > 0 ? std::to_string(unit + magnitude % unit).substr(1) : std::string();
  if (shown == TDecimals::Needed)
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return (value < 0 ? "-" : "") + std::to_string(magnitude / unit) + (fraction.empty() ? "" : decimal + fraction);
}

std::string MillisecondsAsSeconds(std::int64_t ms, TDecimals shown, const std::string& decimal) {
  return FixedPointText(ms, 3, shown, decimal);
}

std::int64_t Round(long double x) {
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18L) throw EInvalidOp();
  return static_cast<std::int64_t>(std::nearbyint(x));
}

std::int64_t Trunc(long double x) {
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18L) throw EInvalidOp();
  return static_cast<std::int64_t>(x);
}

TFormatSettings TFormatSettings::English() {
  TFormatSettings fs;
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.LongDateFormat = "dddd, d mmmm yyyy";
  fs.ShortTimeFormat = "hh:nn";
  fs.LongTimeFormat = "hh:nn:ss";
  fs.DateSeparator = '.';
  fs.TimeSeparator = ':';
  fs.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  fs.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                       "July",    "August",   "September", "October", "November", "December"};
  fs.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  fs.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return fs;
}

namespace {

TFormatSettings& ProcessFormatSettings() {
  static TFormatSettings settings = TFormatSettings::FromLocale();
  return settings;
}

}  // namespace

const TFormatSettings& FormatSettings() { return ProcessFormatSettings(); }

void SetFormatSettings(const TFormatSettings& settings) { ProcessFormatSettings() = settings; }

std::string FormatDateTime(const std::string& format, TDateTime t, const TFormatSettings& settings) {
  const TDateTimeParts parts = DecodeDateTime(t);
  std::string out;
  out.reserve(format.size() + 16);
  Format(out, format.empty() ? std::string("c") : format, parts, t, settings, 0);
  return out;
}

std::string FormatDateTime(const std::string& format, TDateTime t) {
  return FormatDateTime(format, t, FormatSettings());
}

std::string DateTimeToStr(TDateTime t, const TFormatSettings& settings) { return FormatDateTime("c", t, settings); }

std::string DateTimeToStr(TDateTime t) { return DateTimeToStr(t, FormatSettings()); }

std::string PrintableText(const std::string& text) {
  std::string out;
  const auto escape = [&out](unsigned char c) {
    constexpr const char* kHex = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F || c == '\\')
        escape(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of a well-formed sequence (no overlong forms, no
    // surrogates, nothing past U+10FFFF), or 0.
    const auto byte = [&](std::size_t k) -> unsigned char {
      return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    const auto tail = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
    std::size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF && tail(1)) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF && tail(1) && tail(2)) {
      const unsigned char b = byte(1);
      if ((c != 0xE0 || b >= 0xA0) && (c != 0xED || b < 0xA0)) length = 3;
    } else if (c >= 0xF0 && c <= 0xF4 && tail(1) && tail(2) && tail(3)) {
      const unsigned char b = byte(1);
      if ((c != 0xF0 || b >= 0x90) && (c != 0xF4 || b < 0x90)) length = 4;
    }
    // U+0080..U+009F are controls too; some terminals act on them.
    if (length == 0 || (c == 0xC2 && byte(1) < 0xA0)) {
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < bytes; ++k) escape(byte(k));
      i += bytes;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}
