#include "timekeeping/history.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

#include "platform/atomicfile.h"
#include "platform/sysutils.h"
#include "platform/texts.h"
#include "timekeeping/secondstext.h"

const char* const kHistoryHeader = "time,event,server,host,protocol,offset_s,delay_s,outcome,clock_set";

namespace {

constexpr int kFields = 9;
// How much of the file is read at a time.
constexpr std::size_t kReadPiece = 256u << 10;

// A line break inside a field becomes a space: every record stays one line,
// so a damaged line never takes the ones after it along.
std::string Quoted(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c == '\r' || c == '\n' ? ' ' : c;
  }
  return out + "\"";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of text[at, at + count) as a number; -1 if one is no digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The fields of one CSV line, each a view into the line or, for a quoted
// one, into its unquoted text kept here; false for a line with another
// number of fields or an unterminated quote.
class TFields {
public:
  bool Split(std::string_view line) {
    std::size_t count = 0, i = 0;
    const std::size_t size = line.size();
    for (;;) {
      if (count == kFields) return false;
      if (i < size && line[i] == '"') {
        std::string& text = unquoted_[count];
        text.clear();
        ++i;
        for (;;) {
          if (i >= size) return false;  // no closing quote
          if (line[i] == '"') {
            if (i + 1 < size && line[i + 1] == '"') {
              text += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          text += line[i++];
        }
        // What follows a closing quote up to the comma belongs to the field.
        const std::size_t from = i;
        while (i < size && line[i] != ',') ++i;
        text.append(line.substr(from, i - from));
        fields_[count++] = text;
      } else {
        const std::size_t from = i;
        while (i < size && line[i] != ',') ++i;
        fields_[count++] = line.substr(from, i - from);
      }
      if (i >= size) break;
      ++i;  // the comma
    }
    return count == kFields;
  }
  std::string_view operator[](std::size_t i) const { return fields_[i]; }

private:
  std::string_view fields_[kFields];
  std::string unquoted_[kFields];
};

// Reads a file's lines in pieces: memory holds a piece and the line under
// way, whatever the file's size; a line longer than kHistoryLineLimit is
// passed over. Lines end with CR LF, LF or CR.
class TLineReader {
public:
  TLineReader(TFileReader& file, std::size_t from) : file_(file), offset_(from) {}

  // The next line, false at the end (or on a read failure).
  bool Next(std::string_view& line) {
    // The line handed out last is done with.
    if (kept_) {
      carry_.clear();
      kept_ = false;
    }
    for (;;) {
      const char* begin = piece_.data() + at_;
      const char* end = piece_.data() + piece_.size();
      // A line ends at LF (CR LF) or at a lone CR, whichever comes first.
      const char* brk = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
      const char* search_cr_to = brk ? brk : end;
      if (const char* cr =
              static_cast<const char*>(std::memchr(begin, '\r', static_cast<std::size_t>(search_cr_to - begin))))
        brk = cr;
      if (brk) {
        // A CR LF split between two pieces: the LF ends nothing.
        if (skip_lf_ && brk == begin && *brk == '\n') {
          skip_lf_ = false;
          at_ += 1;
          continue;
        }
        skip_lf_ = false;
        const std::size_t length = static_cast<std::size_t>(brk - begin);
        at_ += length + 1;
        if (*brk == '\r') {
          if (brk + 1 < end && brk[1] == '\n')
            ++at_;
          else if (brk + 1 == end)
            skip_lf_ = true;
        }
        if (too_long_) {
          too_long_ = false;
          carry_.clear();
          continue;
        }
        if (carry_.empty()) {
          line = std::string_view(begin, length);
        } else {
          carry_.append(begin, length);
          line = carry_;
          kept_ = true;
        }
        return true;
      }
      // The piece ends inside a line: keep its start, read on.
      if (begin < end) skip_lf_ = false;
      if (!too_long_) {
        carry_.append(begin, static_cast<std::size_t>(end - begin));
        if (carry_.size() > kHistoryLineLimit) {
          too_long_ = true;
          carry_.clear();
        }
      }
      if (!Fill()) {
        // The file's last line, without a line break.
        if (carry_.empty() || too_long_) return false;
        line = carry_;
        kept_ = true;
        done_ = true;
        return true;
      }
    }
  }

  // Passes over the rest of the line the reader starts in (it began in the
  // middle of one), however long it is.
  void SkipPartLine() { too_long_ = true; }

private:
  bool Fill() {
    if (done_) return false;
    piece_.resize(kReadPiece);
    const long long n = file_.Read(offset_, piece_.data(), piece_.size());
    if (n <= 0) {
      piece_.clear();
      at_ = 0;
      done_ = true;
      return false;
    }
    piece_.resize(static_cast<std::size_t>(n));
    offset_ += static_cast<std::size_t>(n);
    at_ = 0;
    return true;
  }

  TFileReader& file_;
  std::size_t offset_;
  std::string piece_;
  std::size_t at_ = 0;
  std::string carry_;
  bool kept_ = false;  // the last line handed out is the carry
  bool too_long_ = false;
  bool skip_lf_ = false;
  bool done_ = false;
};

bool IsPoint(const THistoryRecord& r) { return r.Outcome == "ok" && r.OffsetNs.has_value(); }

}  // namespace

void AppendHistoryTime(std::string& out, std::int64_t unix_ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> t{milliseconds(unix_ms)};
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const auto in_day = static_cast<unsigned>((t - day).count());
  const int year = static_cast<int>(ymd.year());
  // Not a time the file writes; said the long way all the same.
  if (year < 0 || year > 9999) out += std::to_string(year);
  char text[24];
  const auto put = [&text](std::size_t at, unsigned value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  put(0, static_cast<unsigned>(year), 4);
  text[4] = '-';
  put(5, static_cast<unsigned>(ymd.month()), 2);
  text[7] = '-';
  put(8, static_cast<unsigned>(ymd.day()), 2);
  text[10] = 'T';
  put(11, in_day / 3'600'000, 2);
  text[13] = ':';
  put(14, in_day / 60'000 % 60, 2);
  text[16] = ':';
  put(17, in_day / 1000 % 60, 2);
  text[19] = '.';
  put(20, in_day % 1000, 3);
  text[23] = 'Z';
  if (year >= 0 && year <= 9999)
    out.append(text, sizeof text);
  else
    out.append(text + 4, sizeof text - 4);
}

std::string HistoryTimeText(std::int64_t unix_ms) {
  std::string text;
  AppendHistoryTime(text, unix_ms);
  return text;
}

std::optional<std::int64_t> ParseHistoryTime(std::string_view text) {
  using namespace std::chrono;
  // YYYY-MM-DDTHH:MM:SS.mmmZ, nothing else.
  if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text[19] != '.' || text[23] != 'Z')
    return std::nullopt;
  const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2), ms = Digits(text, 20, 3);
  if (h < 0 || mi < 0 || s < 0 || ms < 0 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  // Records come a day's many at a time: the last day read is kept.
  thread_local char last_date[10] = {};
  thread_local sys_days last_day{};
  if (std::memcmp(last_date, text.data(), sizeof last_date) != 0) {
    const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    if (y < 0 || mo < 0 || d < 0) return std::nullopt;
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!ymd.ok()) return std::nullopt;
    last_day = sys_days(ymd);
    std::memcpy(last_date, text.data(), sizeof last_date);
  }
  const auto t = last_day + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
  return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

std::optional<std::int64_t> ParseHistorySeconds(std::string_view text) {
  constexpr std::int64_t kNs = 1'000'000'000;
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  const std::size_t point = text.find('.', i);
  const std::string_view whole = text.substr(i, point == std::string_view::npos ? std::string_view::npos : point - i);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || fraction.size() > 9 || (point != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  // As many whole seconds as the nanoseconds hold, a dead clock's decades
  // among them: 19 digits fit the unsigned count, the nanoseconds are
  // checked after.
  if (whole.size() > 19) return std::nullopt;
  std::uint64_t seconds = 0;
  for (const char c : whole) {
    if (!IsDigit(c)) return std::nullopt;
    seconds = seconds * 10 + static_cast<std::uint64_t>(c - '0');
  }
  std::int64_t part = 0;
  for (std::size_t k = 0; k < 9; ++k) {
    if (k < fraction.size() && !IsDigit(fraction[k])) return std::nullopt;
    part = part * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
  }
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (seconds > (kMost - static_cast<std::uint64_t>(part)) / kNs) return std::nullopt;
  const auto ns = static_cast<std::int64_t>(seconds) * kNs + part;
  return negative ? -ns : ns;
}

std::string HistoryLine(const THistoryRecord& r) {
  std::string line = HistoryTimeText(r.UnixMs);
  for (const std::string& field :
       {std::string(HistoryEventName(r.Event)), r.Server, r.Host, r.Protocol,
        r.OffsetNs ? SecondsText(*r.OffsetNs, 6, kFileNumbers) : "",
        r.DelayNs ? SecondsText(*r.DelayNs, 6, kFileNumbers) : "", r.Outcome, std::string(r.ClockSet ? "yes" : "no")})
    line += "," + Quoted(field);
  return line;
}

bool ParseHistoryLine(std::string_view line, THistoryRecord& r) {
  thread_local TFields f;
  if (!f.Split(line)) return false;
  const auto when = ParseHistoryTime(f[0]);
  if (!when) return false;
  r.UnixMs = *when;
  if (f[1] == "get")
    r.Event = THistoryEvent::Get;
  else if (f[1] == "set")
    r.Event = THistoryEvent::Set;
  else if (f[1] == "check")
    r.Event = THistoryEvent::Check;
  else
    return false;
  if (f[4] != "sntp" && f[4] != "nts" && f[4] != "time" && !f[4].empty()) return false;
  r.Server.assign(f[2]);
  r.Host.assign(f[3]);
  r.Protocol.assign(f[4]);
  for (const auto& [text, value] : {std::pair{f[5], &r.OffsetNs}, std::pair{f[6], &r.DelayNs}}) {
    value->reset();
    if (text.empty()) continue;
    *value = ParseHistorySeconds(text);
    if (!*value) return false;
  }
  r.Outcome.assign(f[7]);
  if (f[8] != "yes" && f[8] != "no") return false;
  r.ClockSet = f[8] == "yes";
  // An answer has an offset; a step is by one.
  return !r.Outcome.empty() && !((r.Outcome == "ok" || r.ClockSet) && !r.OffsetNs);
}

std::optional<THistoryRecord> ParseHistoryLine(const std::string& line) {
  THistoryRecord record;
  if (!ParseHistoryLine(std::string_view(line), record)) return std::nullopt;
  return record;
}

std::vector<THistoryRecord> ParseHistory(const std::string& text) {
  std::vector<THistoryRecord> records;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    THistoryRecord record;
    if (ParseHistoryLine(std::string_view(text).substr(start, end - start), record))
      records.push_back(std::move(record));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return records;
}

THistoryScan ScanHistory(const std::string& path, const std::function<void(const THistoryRecord&)>& each) {
  THistoryScan scan;
  TFileReader file;
  if (!file.Open(path)) return scan;
  scan.Opened = true;
  // Of a file too large to read, its newest part, from the first whole line.
  const std::size_t from = file.Size() > kHistoryReadLimit ? file.Size() - kHistoryReadLimit : 0;
  TLineReader lines(file, from);
  if (from > 0) {
    scan.OlderSkipped = true;
    lines.SkipPartLine();
  }
  THistoryRecord record;
  std::string_view line;
  while (lines.Next(line)) {
    if (!ParseHistoryLine(line, record)) continue;
    ++scan.Records;
    each(record);
  }
  return scan;
}

std::vector<THistoryRecord> ReadHistory(const std::string& path) {
  std::vector<THistoryRecord> records;
  ScanHistory(path, [&records](const THistoryRecord& r) { records.push_back(r); });
  return records;
}

bool AppendHistory(const std::string& path, const THistoryRecord& record, std::string* error) {
  const std::string added = HistoryLine(record);
  const std::string header = kHistoryHeader;
  // The old file's newest lines that fit beside the header and the new one.
  std::vector<std::string> kept;
  TFileReader file;
  std::string read_error;
  if (file.Open(path, &read_error)) {
    const std::size_t room =
        kHistorySizeLimit > header.size() + added.size() + 4 ? kHistorySizeLimit - header.size() - added.size() - 4 : 0;
    const std::size_t from = file.Size() > room ? file.Size() - room : 0;
    std::vector<std::string> lines;
    TLineReader reader(file, from);
    // A line cut by the start of what is read is no line.
    if (from > 0) reader.SkipPartLine();
    std::string_view line;
    while (reader.Next(line))
      if (!line.empty() && line != header) lines.emplace_back(line);
    // From the newest back: only records count against the number kept,
    // every line against the size.
    std::size_t take = 0, records = 0, bytes = 0;
    THistoryRecord parsed;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it, ++take) {
      const bool counts = ParseHistoryLine(*it, parsed);
      if ((counts && records == kHistoryLimit - 1) || bytes + it->size() + 2 > room) break;
      records += counts ? 1 : 0;
      bytes += it->size() + 2;
    }
    kept.assign(std::make_move_iterator(lines.end() - static_cast<std::ptrdiff_t>(take)),
                std::make_move_iterator(lines.end()));
  } else if (errno != ENOENT) {
    // The read's own reason: a refused link says which rule it broke.
    if (error) *error = read_error.empty() ? std::strerror(errno) : read_error;
    return false;
  }
  std::string content = header + "\r\n";
  for (const std::string& line : kept) content += line + "\r\n";
  content += added + "\r\n";
  return WriteFileAtomically(path, content, error);
}

void RecordInHistory(const std::string& path, THistoryRecord record) {
  if (record.UnixMs == 0)
    record.UnixMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
  std::string error;
  if (!AppendHistory(path, record, &error))
    std::cerr << "orvale: the history " << path << " was not written: " << error << "\n";
}

void TDriftFit::Add(const THistoryRecord& r) {
  // A set starts the line anew: the drift is the clock's since then.
  if (r.ClockSet) {
    *this = TDriftFit();
    return;
  }
  if (!IsPoint(r)) return;
  if (n_ == 0) {
    reference_ms_ = start_ms_ = end_ms_ = r.UnixMs;
  } else {
    start_ms_ = std::min(start_ms_, r.UnixMs);
    end_ms_ = std::max(end_ms_, r.UnixMs);
  }
  ++n_;
  const double x = static_cast<double>(r.UnixMs - reference_ms_) / 1000.0;
  const double y = static_cast<double>(*r.OffsetNs);
  const double dx = x - mean_x_;
  const double share = 1.0 / static_cast<double>(n_);
  mean_x_ += dx * share;
  mean_y_ += (y - mean_y_) * share;
  sxx_ += dx * (x - mean_x_);
  sxy_ += dx * (y - mean_y_);
}

TDrift TDriftFit::Result() const {
  TDrift drift;
  drift.Points = n_;
  if (n_ == 0) return drift;
  drift.StartMs = start_ms_;
  drift.EndMs = end_ms_;
  if (n_ < kDriftPoints || end_ms_ - start_ms_ < kDriftSpanMs || sxx_ <= 0) return drift;
  drift.Enough = true;
  drift.SlopeNsPerS = static_cast<long double>(sxy_) / static_cast<long double>(sxx_);
  // The line through the means, at the earliest point.
  const long double start_x = static_cast<long double>(start_ms_ - reference_ms_) / 1000.0L;
  drift.OffsetAtStartNs = mean_y_ + drift.SlopeNsPerS * (start_x - static_cast<long double>(mean_x_));
  return drift;
}

TDrift HistoryDrift(const std::vector<THistoryRecord>& records) {
  TDriftFit fit;
  for (const THistoryRecord& r : records) fit.Add(r);
  return fit.Result();
}

std::string DriftText(const TDrift& drift) {
  if (!drift.Enough) {
    // What the checks since the last set still lack.
    const long long more = drift.Points < kDriftPoints ? static_cast<long long>(kDriftPoints - drift.Points) : 0;
    const long long minutes = (drift.EndMs - drift.StartMs) / 60'000;
    if (more > 0)
      return TranslatedN("History", "not enough checks yet: %n more are needed",
                         "not enough checks yet: %n more is needed", more);
    return TranslatedN("History", "not enough checks yet: they span %n minutes of the hour needed",
                       "not enough checks yet: they span %n minute of the hour needed", minutes);
  }
  // The offset is server minus PC: when it falls, the PC runs ahead.
  const long double ppm = std::fabs(drift.Ppm());
  const long double per_day = ppm * 86400.0L / 1.0e6L;
  // Under a second a day, hundredths; under 10 ppm, tenths; the decimal
  // sign of the other windows.
  const auto decimal = [](long double value, int decimals) {
    return FixedPointText(Round(value * (decimals == 2   ? 100
                                         : decimals == 1 ? 10
                                                         : 1)),
                          decimals, TDecimals::All, FormatSettings().DecimalSeparator);
  };
  const std::string seconds = decimal(per_day, per_day < 1 ? 2 : 1), parts = decimal(ppm, ppm < 10 ? 1 : 0);
  // Neither gaining nor losing a hundredth of a second a day.
  if (Round(per_day * 100) == 0) return Translated("History", "no measurable drift");
  return WithArgs(drift.SlopeNsPerS < 0 ? Translated("History", "your clock gains %1 s a day (%2 ppm)")
                                        : Translated("History", "your clock loses %1 s a day (%2 ppm)"),
                  {seconds, parts});
}

THistoryChart ReadHistoryChart(const std::string& path) {
  THistoryChart chart;
  TDriftFit fit;
  chart.Scan = ScanHistory(path, [&](const THistoryRecord& r) {
    fit.Add(r);
    if (r.ClockSet)
      chart.Sets.push_back(r.UnixMs);
    else if (IsPoint(r))
      chart.Points.push_back({r.UnixMs, *r.OffsetNs});
  });
  chart.Drift = fit.Result();
  return chart;
}

TAxisTicks AxisTicks(long double low, long double high, int most) {
  TAxisTicks ticks;
  if (!(high > low) || most < 2) return ticks;
  // The smallest step of 1, 2 or 5 times a power of ten that gives no more
  // marks than asked for.
  const long double rough = (high - low) / static_cast<long double>(most - 1);
  const long double power = std::pow(10.0L, std::floor(std::log10(rough)));
  long double step = power;
  for (const long double m : {1.0L, 2.0L, 5.0L, 10.0L}) {
    step = m * power;
    if (std::floor(high / step) - std::ceil(low / step) + 1 <= most) break;
  }
  ticks.Decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9L)));
  for (long double k = std::ceil(low / step); k * step <= high + step * 1e-9L; ++k)
    ticks.Values.push_back(std::fabs(k) < 0.5L ? 0.0L : k * step);
  return ticks;
}

std::vector<std::int64_t> TimeTicks(std::int64_t low_ms, std::int64_t high_ms, int most) {
  constexpr std::int64_t kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;
  static constexpr std::int64_t kSteps[] = {
      kMinute,   2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute, kHour,      2 * kHour,
      3 * kHour, 6 * kHour,   12 * kHour,  kDay,         2 * kDay,     7 * kDay,     14 * kDay,  30 * kDay,
      61 * kDay, 91 * kDay,   182 * kDay,  365 * kDay,   730 * kDay,   1826 * kDay,  3652 * kDay};
  std::vector<std::int64_t> ticks;
  if (high_ms <= low_ms || most < 1) return ticks;
  const auto first_multiple = [](std::int64_t value, std::int64_t step) {
    const std::int64_t q = value / step;
    return (q * step < value ? q + 1 : q) * step;
  };
  for (const std::int64_t step : kSteps) {
    const std::int64_t first = first_multiple(low_ms, step);
    if (first > high_ms) continue;
    if ((high_ms - first) / step + 1 > most) continue;
    for (std::int64_t t = first; t <= high_ms; t += step) ticks.push_back(t);
    return ticks;
  }
  return ticks;
}

const char* HistoryEventName(THistoryEvent event) {
  switch (event) {
    case THistoryEvent::Get:
      return "get";
    case THistoryEvent::Set:
      return "set";
    case THistoryEvent::Check:
      return "check";
  }
  return "get";
}
