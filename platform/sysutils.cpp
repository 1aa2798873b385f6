/*
 * Turns day-count date values into calendar fields and pattern-driven text and back, and holds the
 * rounding, decimal-text and UTF-8 terminal helpers that go with them. Decoding runs through
 * RoundToMs and Round, so a value is settled to a whole millisecond before any field is taken from
 * it. FormatDateTime decodes once and hands the fields to Format, which walks the pattern and
 * calls itself for patterns named inside it. The one piece of shared state is the settings object
 * in ProcessFormatSettings, filled on first use and replaced without a lock. The text helpers at
 * the end keep no state.
 */
#include "platform/sysutils.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using namespace std::chrono;

// Day 0 of TDateTime. 1970-01-01 lies 25569 days after it, which is the constant in the Unix
// conversions below.
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};
constexpr std::int64_t kMsPerDay = 86400000;

// Every decoding and DateTimeToUnixMs pass through here. Round throws EInvalidOp for a NaN, an
// infinity or a product too large for 64 bits, so callers get a usable count or an exception.
std::int64_t RoundToMs(TDateTime t) { return Round(static_cast<long double>(t) * kMsPerDay); }

// The sign does not count towards the width: Pad(-5, 4) gives "-0005". A number already wider than
// the width is kept whole.
std::string Pad(int value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// Only the text is folded to lower case, so `word` must be given in lower case. The folding is
// plain ASCII and does not depend on the locale.
bool StartsWithNoCase(const std::string& s, std::size_t pos, const char* word) {
  for (std::size_t i = 0; word[i]; ++i) {
    if (pos + i >= s.size()) return false;
    char a = s[pos + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != word[i]) return false;
  }
  return true;
}

// Appends to `out`, so nested calls continue the same text. `p` holds the fields of `t`, already
// decoded; `t` itself is only passed along to the nested calls.
void Format(std::string& out, const std::string& fmt, const TDateTimeParts& p, TDateTime t, const TFormatSettings& fs,
            int depth) {
  // The caller's pattern runs at depth 0, which leaves two levels of expansion. Without the limit
  // a short date pattern that itself contains "c" would recurse without end.
  if (depth > 2) return;  // nested c / ddddd / tt in a locale pattern
  // Looked up over the whole pattern beforehand, because the marker usually stands after the hour
  // it changes. Each nested pattern is searched on its own: a marker in the outer pattern does not
  // switch the hours of an expanded "tt".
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
    // Measures the run of one letter. Cases that do not use the count (separators, quotes, 'A',
    // 'C') advance `i` by their own amount.
    while (i + count < fmt.size() &&
           (fmt[i + count] == c || fmt[i + count] == token || fmt[i + count] == static_cast<char>(token - 'A' + 'a')))
      ++count;
    if (token >= 'A' && token <= 'Z') {
      // Only letters update last_token, so the ':' in "hh:mm" does not hide the hour. The minute
      // is then recorded as 'N', and a second "mm" in "hh:mm mm" is the month again.
      if (token == 'M' && last_token == 'H') token = 'N';
      last_token = token;
    }
    switch (token) {
      case 'Y':
        // The whole run is consumed, however long, so "yyyyyy" prints one four-digit year.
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
        // At most four letters belong to one token; the rest starts a new one. "mmmmm" in January
        // gives "January1".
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
          // Hours 0 and 12 both show as 12, and 13 as 1.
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
        // One or two letters print the number without padding: 7 ms is "7" with "z" and "007" with
        // "zzz".
        out += count < 3 ? std::to_string(p.Millisecond) : Pad(p.Millisecond, 3);
        i += count >= 3 ? 3 : count;
        break;
      case 'T':
        Format(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, t, fs, depth + 1);
        i += count > 2 ? 2 : count;
        break;
      case 'C':
        Format(out, fs.ShortDateFormat, p, t, fs, depth + 1);
        // Tests the rounded fields, so a value less than half a millisecond from midnight also
        // loses its time.
        if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0) {
          out += ' ';
          Format(out, fs.LongTimeFormat, p, t, fs, depth + 1);
        }
        i += 1;
        break;
      case 'A':
        // For am/pm and a/p the case of the pattern's first letter decides the case of the output;
        // ampm takes the locale's own strings. An 'a' that starts none of them is copied as text.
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
        // Only the same kind of quote closes the text, so the other kind can stand inside it.
        // Without a closing quote the text runs to the end of the pattern, and `i` then lies past
        // the end, which stops the loop.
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
  // ok() knows the month lengths and leap years: 29 February passes for 2000 and throws for 1900.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || !ymd.ok())
    throw EConvertError("Invalid argument to date encode");
  return static_cast<double>((sys_days{ymd} - kEpoch).count());
}

// Gives a fraction from 0 up to but not including 1, to be added to a whole day: 06:00 is 0.25.
// Both 24:00 and a leap second (60) are refused.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw EConvertError("Invalid argument to time encode");
  return ((hour * 3600000.0) + (minute * 60000.0) + (second * 1000.0) + millisecond) / MSecsPerDay;
}

TDateTimeParts DecodeDateTime(TDateTime t) {
  const std::int64_t total = RoundToMs(t);
  // Must round down, not towards zero, for times before day 0. For -0.75 the total is -64800000
  // ms; the floor gives day -1 and leaves 21600000 ms, which is 06:00 on 1899-12-29. Truncation
  // would give day 0 and a negative time.
  const std::int64_t day_count = floor<std::chrono::days>(milliseconds{total}).count();
  std::int64_t ms = total - day_count * kMsPerDay;
  // Keeps the day count within what the chrono year type can hold. The range is wider than that of
  // EncodeDate, so some decoded years would be refused there.
  if (day_count < -4000000 || day_count > 4000000) throw EConvertError("Invalid date value");
  const sys_days sd = kEpoch + std::chrono::days{day_count};
  const year_month_day ymd{sd};
  TDateTimeParts p{};
  p.Year = static_cast<int>(ymd.year());
  p.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // c_encoding() counts from 0 for Sunday. Format subtracts the 1 again to index the day names.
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

// Shifts the epoch only; no time zone is applied in either direction.
TDateTime UnixMsToDateTime(std::int64_t unix_ms) { return 25569.0 + static_cast<double>(unix_ms) / MSecsPerDay; }

// Rounds to whole milliseconds before subtracting, so the shift itself is exact integer
// arithmetic.
std::int64_t DateTimeToUnixMs(TDateTime t) { return RoundToMs(t) - 25569LL * kMsPerDay; }

namespace {

// A date pattern as its pieces: a run of one field letter (d, m, y), or the
// text between (quoted parts kept whole).
struct TPatternPiece {
  char Field;  // 'd', 'm', 'y', or 0 for text
  std::string Text;
};

// Loses nothing: the Text of all pieces joined together is the pattern again, which DayMonthOf
// relies on when it puts the rest back together. "d 'de' mmmm" becomes "d", " 'de' " and "mmmm".
std::vector<TPatternPiece> PatternPieces(const std::string& pattern) {
  std::vector<TPatternPiece> pieces;
  // Extends the last piece if that is text, so two text pieces never stand side by side in the
  // result.
  const auto add_text = [&pieces](const std::string& text) {
    if (pieces.empty() || pieces.back().Field) pieces.push_back({0, {}});
    pieces.back().Text += text;
  };
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (c == '"' || c == '\'') {
      std::size_t end = pattern.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern, as in Format.
      end = end == std::string::npos ? pattern.size() : end + 1;
      add_text(pattern.substr(i, end - i));
      i = end;
    } else if (lower == 'd' || lower == 'm' || lower == 'y') {
      std::size_t end = i;
      while (end < pattern.size() && (pattern[end] == c || pattern[end] == lower)) ++end;
      pieces.push_back({lower, pattern.substr(i, end - i)});
      i = end;
    } else {
      add_text(std::string(1, c));
      ++i;
    }
  }
  return pieces;
}

// Text of nothing but blanks and punctuation: what joins two fields.
bool IsJoint(const std::string& text) {
  // Quote marks are punctuation too, but they enclose a word, so a text with one is no joint.
  // Bytes from 0x80 up are ruled out before ispunct, whose answer for them depends on the locale.
  for (const unsigned char c : text)
    if (c >= 0x80 || (c != ' ' && !std::ispunct(c)) || c == '"' || c == '\'') return false;
  return true;
}

}  // namespace

// Removes the unwanted fields one by one, each with a neighbouring text. "dddd, d. mmmm yyyy"
// first loses "dddd" and ", ", then " " and "yyyy", which leaves "d. mmmm".
std::string DayMonthOf(const std::string& long_date) {
  std::vector<TPatternPiece> pieces = PatternPieces(long_date);
  // "d" and "dd" are the day number and stay; from three letters on it is the weekday.
  const auto gone = [](const TPatternPiece& p) { return (p.Field == 'd' && p.Text.size() >= 3) || p.Field == 'y'; };
  for (std::size_t i = 0; i < pieces.size();) {
    if (!gone(pieces[i])) {
      ++i;
      continue;
    }
    const bool text_after = i + 1 < pieces.size() && !pieces[i + 1].Field;
    const bool text_before = i > 0 && !pieces[i - 1].Field;
    // First: it goes with what follows it ("dddd, ", "yyyy年"). Later: with
    // the joint or the connecting word before it (", yyyy", " 'de' yyyy"),
    // and with a last word after it ("yyyy 'г.'"); a text that belongs to
    // the field before ("d日dddd") stays.
    std::size_t from = i, to = i + 1;
    if (i == 0 || !text_before) {
      if (text_after) ++to;
    } else if (IsJoint(pieces[i - 1].Text) || pieces[i - 1].Text.front() == ' ') {
      --from;
      // The text after goes too only if it ends the pattern. Otherwise it stays to join the fields
      // that now meet: "mmmm yyyy, d" gives "mmmm, d".
      if (text_after && i + 2 == pieces.size()) ++to;
    }
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(from), pieces.begin() + static_cast<std::ptrdiff_t>(to));
    // After the erase, `from` is the index of the first piece not yet looked at.
    i = from;
  }
  std::string out;
  for (const TPatternPiece& p : pieces) out += p.Text;
  // A joint left at either end ("d mmmm, ").
  while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
  while (!out.empty() && (out.front() == ' ' || out.front() == ',')) out.erase(0, 1);
  return out;
}

std::string ShortTimeOf(const std::string& long_time, char time_separator) {
  std::string short_time = long_time;
  // ':' in a pattern stands for the locale's separator whatever that is, so it is tried first; the
  // second form finds a separator written out literally. One occurrence at most is removed, and a
  // pattern without either comes back unchanged.
  for (const std::string& seconds : {std::string(":ss"), time_separator + std::string("ss")}) {
    if (auto pos = short_time.find(seconds); pos != std::string::npos) {
      short_time.erase(pos, seconds.size());
      break;
    }
  }
  return short_time;
}

// Works in integers throughout, so large values lose no digits as they would in a double. -7 / 2
// starts as -3 rest -1, becomes -4 rest 1, and the tie stays at the even -4. Doubling the rest
// needs a divisor of at most 2^62.
std::int64_t DivideRoundingHalfToEven(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor, rest = value % divisor;
  // Towards minus infinity first, then up where the rest is past the half.
  if (rest < 0) {
    rest += divisor;
    --quotient;
  }
  const std::int64_t twice = 2 * rest;
  if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

// 1500000 ns gives 2 ms and 2500000 ns also gives 2, since ties go to the even neighbour.
std::int64_t NearestMillisecond(std::int64_t ns) { return DivideRoundingHalfToEven(ns, 1'000'000); }

// Splits the magnitude into a whole part and a fraction and writes each backwards into a small
// buffer. -1250 with 3 decimals splits into 1 and 250: "-1.250", or "-1.25" with Needed.
void AppendFixedPointText(std::string& out, std::int64_t value, int decimals, TDecimals shown,
                          const std::string& decimal) {
  // 10^19 is the largest power of ten that fits, so `decimals` may be at most 19. The digit buffer
  // has room for that and for the 20 digits of the largest whole part.
  std::uint64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  // The magnitude unsigned, so the most negative value has one too.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (value < 0) out += '-';
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  std::uint64_t whole = magnitude / unit;
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  out.append(p, static_cast<std::size_t>(end - p));
  if (decimals <= 0) return;
  // The whole digits are already copied to `out`, so the buffer is used again.
  std::uint64_t part = magnitude % unit;
  p = end;
  // Runs a fixed number of times, not until `part` is 0, to keep leading zeros: 42 with 3 decimals
  // gives "042".
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + part % 10);
    part /= 10;
  }
  char* digits_end = end;
  if (shown == TDecimals::Needed)
    while (digits_end > p && digits_end[-1] == '0') --digits_end;
  // Every decimal was a trimmed zero, so the decimal sign is left out as well: 10000 gives "10".
  if (digits_end == p) return;
  out += decimal;
  out.append(p, static_cast<std::size_t>(digits_end - p));
}

std::string FixedPointText(std::int64_t value, int decimals, TDecimals shown, const std::string& decimal) {
  std::string text;
  AppendFixedPointText(text, value, decimals, shown, decimal);
  return text;
}

std::string MillisecondsAsSeconds(std::int64_t ms, TDecimals shown, const std::string& decimal) {
  return FixedPointText(ms, 3, shown, decimal);
}

std::int64_t Round(long double x) {
  // The limit lies a little below 2^63, so the conversion to 64 bits is always defined.
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18L) throw EInvalidOp();
  // nearbyint follows the current rounding mode; half to even is the default one, and changing it
  // in a thread would change every decoding there.
  return static_cast<std::int64_t>(std::nearbyint(x));
}

std::int64_t Trunc(long double x) {
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18L) throw EInvalidOp();
  // The conversion drops the fraction: -2.7 gives -2.
  return static_cast<std::int64_t>(x);
}

// FromLocale also starts from these values, so they stand wherever the locale supplies nothing.
TFormatSettings TFormatSettings::English() {
  TFormatSettings fs;
  fs.ShortDateFormat = "dd/mm/yyyy";
  // The program's own English: "Monday 4 January 2027".
  fs.LongDateFormat = "dddd d mmmm yyyy";
  // What DayMonthOf gives for the long format above; change the two together.
  fs.DayMonthFormat = "d mmmm";
  fs.ShortTimeFormat = "hh:nn";
  fs.LongTimeFormat = "hh:nn:ss";
  // '/' in a pattern prints this character, so "dd/mm/yyyy" comes out as 23.10.1998.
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
  // The language makes this first initialisation thread-safe, but not a later assignment through
  // the reference.
  static TFormatSettings settings = TFormatSettings::FromLocale();
  return settings;
}

}  // namespace

const TFormatSettings& FormatSettings() { return ProcessFormatSettings(); }

void SetFormatSettings(const TFormatSettings& settings) { ProcessFormatSettings() = settings; }

std::string FormatDateTime(const std::string& format, TDateTime t, const TFormatSettings& settings) {
  // Decoding comes first, so a NaN or a date out of range throws before any text is made.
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

namespace {

// Both ends belong to the range.
struct TCodeRange {
  char32_t First, Last;
};

// East Asian Wide and Fullwidth, in the blocks where text has them.
constexpr TCodeRange kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};
// Combining marks and the characters that take no room.
constexpr TCodeRange kZero[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

// A linear search, so the tables need not be sorted.
bool In(const TCodeRange* first, const TCodeRange* last, char32_t c) {
  for (; first != last; ++first)
    if (c >= first->First && c <= first->Last) return true;
  return false;
}

}  // namespace

std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The length a lead byte announces; 0 for a continuation byte or one that can start no valid
    // sequence.
    const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length <= 1 || i + length > text.size()) {
      ++width;
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte: five, four or three for lengths 2, 3 and 4. E4 B8
    // AD starts with 4 and builds up to U+4E2D, which is wide.
    char32_t code = c & (0x7F >> length);
    bool whole = true;
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      whole = whole && (b & 0xC0) == 0x80;
      code = (code << 6) | (b & 0x3F);
    }
    // Steps over one byte only, so a good character that begins inside the broken sequence is
    // still recognised.
    if (!whole) {
      ++width;
      ++i;
      continue;
    }
    // The zero-width table must be asked first: U+3099 and U+309A also lie inside a wide range and
    // would otherwise count as two.
    width += In(std::begin(kZero), std::end(kZero), code) ? 0 : In(std::begin(kWide), std::end(kWide), code) ? 2 : 1;
    i += length;
  }
  return width;
}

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
      // The backslash is escaped so that a "\x" in the output always comes from here and not from
      // the input.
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
      // E0 80 80 would be an overlong form, and ED A0 80 the surrogate U+D800; the second byte
      // alone tells both.
      if ((c != 0xE0 || b >= 0xA0) && (c != 0xED || b < 0xA0)) length = 3;
    } else if (c >= 0xF0 && c <= 0xF4 && tail(1) && tail(2) && tail(3)) {
      const unsigned char b = byte(1);
      if ((c != 0xF0 || b >= 0x90) && (c != 0xF4 || b < 0x90)) length = 4;
    }
    // U+0080..U+009F are controls too; some terminals act on them.
    if (length == 0 || (c == 0xC2 && byte(1) < 0xA0)) {
      // A malformed byte is escaped alone and reading resumes at the next one. A C1 control is
      // well formed, so both its bytes go: U+009B gives \xc2\x9b.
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
