#include "timekeeping/history.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/atomicfile.h"
#include "platform/sysutils.h"
#include "platform/texts.h"
#include "timekeeping/secondstext.h"

const char* const kHistoryHeader = "time,event,server,host,protocol,offset_s,delay_s,outcome,clock_set";

namespace {

// A file of kHistoryLimit records is about 1.5 MB; anything far larger is
// not ours to load whole.
constexpr std::size_t kHistoryReadLimit = 64u << 20;
constexpr int kFields = 9;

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

// "-1.250000" as nanoseconds: an optional sign, digits, a point and up to
// nine decimals.
std::optional<std::int64_t> ParseSeconds(const std::string& text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  const std::size_t point = text.find('.', i);
  const std::string whole = text.substr(i, point == std::string::npos ? std::string::npos : point - i);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (whole.empty() || whole.size() > 9 || fraction.size() > 9) return std::nullopt;
  for (const char c : whole + fraction)
    if (c < '0' || c > '9') return std::nullopt;
  std::int64_t ns = std::stoll(whole) * 1'000'000'000;
  if (!fraction.empty()) ns += std::stoll(fraction + std::string(9 - fraction.size(), '0'));
  return negative ? -ns : ns;
}

// The fields of a CSV line; nothing for an unterminated quote.
std::optional<std::vector<std::string>> SplitCsv(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// The file's lines, ended by CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
      continue;
    }
    line += c;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::string HistoryTimeText(std::int64_t unix_ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> t{milliseconds(unix_ms)};
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
  return text;
}

std::optional<std::int64_t> ParseHistoryTime(const std::string& text) {
  using namespace std::chrono;
  // YYYY-MM-DDTHH:MM:SS.mmmZ, nothing else.
  if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text[19] != '.' || text[23] != 'Z')
    return std::nullopt;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  const auto number = [&text](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
  const year_month_day ymd{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                           day(static_cast<unsigned>(number(8, 2)))};
  const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
  if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  const auto t = sys_days(ymd) + hours(h) + minutes(m) + seconds(s) + milliseconds(number(20, 3));
  return duration_cast<milliseconds>(t.time_since_epoch()).count();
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

std::optional<THistoryRecord> ParseHistoryLine(const std::string& line) {
  const auto fields = SplitCsv(line);
  if (!fields || fields->size() != kFields) return std::nullopt;
  const std::vector<std::string>& f = *fields;
  THistoryRecord r;
  const auto when = ParseHistoryTime(f[0]);
  if (!when) return std::nullopt;
  r.UnixMs = *when;
  if (f[1] == "get")
    r.Event = THistoryEvent::Get;
  else if (f[1] == "set")
    r.Event = THistoryEvent::Set;
  else if (f[1] == "check")
    r.Event = THistoryEvent::Check;
  else
    return std::nullopt;
  r.Server = f[2];
  r.Host = f[3];
  if (f[4] != "sntp" && f[4] != "nts" && f[4] != "time" && !f[4].empty()) return std::nullopt;
  r.Protocol = f[4];
  for (const auto& [text, value] : {std::pair{&f[5], &r.OffsetNs}, std::pair{&f[6], &r.DelayNs}}) {
    if (text->empty()) continue;
    *value = ParseSeconds(*text);
    if (!*value) return std::nullopt;
  }
  r.Outcome = f[7];
  if (f[8] != "yes" && f[8] != "no") return std::nullopt;
  r.ClockSet = f[8] == "yes";
  // An answer has an offset; a step is by one.
  if (r.Outcome.empty() || ((r.Outcome == "ok" || r.ClockSet) && !r.OffsetNs)) return std::nullopt;
  return r;
}

std::vector<THistoryRecord> ParseHistory(const std::string& text) {
  std::vector<THistoryRecord> records;
  for (const std::string& line : SplitLines(text))
    if (auto record = ParseHistoryLine(line)) records.push_back(std::move(*record));
  return records;
}

std::vector<THistoryRecord> ReadHistory(const std::string& path) {
  std::string text;
  if (!ReadFileHead(path, kHistoryReadLimit, text)) return {};
  return ParseHistory(text);
}

bool AppendHistory(const std::string& path, const THistoryRecord& record, std::string* error) {
  std::string text;
  std::size_t size = 0;
  std::string read_error;
  if (!ReadFileHead(path, kHistoryReadLimit, text, &size, &read_error)) {
    if (errno != ENOENT) {
      // The read's own reason: a refused link says which rule it broke.
      if (error) *error = read_error.empty() ? std::strerror(errno) : read_error;
      return false;
    }
    text.clear();
  }
  // A file cut off by the read limit would lose its newest records: keep
  // its end instead of its start.
  if (size > text.size()) {
    if (error) *error = "the file is larger than 64 MiB";
    return false;
  }
  std::vector<std::string> lines = SplitLines(text);
  if (!lines.empty() && lines.front() == kHistoryHeader) lines.erase(lines.begin());
  // Lines are kept as they are, foreign ones too; only the oldest go.
  const std::size_t keep = kHistoryLimit - 1;
  const std::size_t drop = lines.size() > keep ? lines.size() - keep : 0;
  std::string content = std::string(kHistoryHeader) + "\r\n";
  for (std::size_t i = drop; i < lines.size(); ++i) content += lines[i] + "\r\n";
  content += HistoryLine(record) + "\r\n";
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

TDrift HistoryDrift(const std::vector<THistoryRecord>& records) {
  TDrift drift;
  std::size_t first = 0;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].ClockSet) first = i + 1;
  std::vector<const THistoryRecord*> points;
  for (std::size_t i = first; i < records.size(); ++i)
    if (records[i].Outcome == "ok" && records[i].OffsetNs) points.push_back(&records[i]);
  drift.Points = points.size();
  if (points.empty()) return drift;
  drift.StartMs = points.front()->UnixMs;
  drift.EndMs = points.front()->UnixMs;
  for (const THistoryRecord* p : points) {
    drift.StartMs = std::min(drift.StartMs, p->UnixMs);
    drift.EndMs = std::max(drift.EndMs, p->UnixMs);
  }
  if (points.size() < 3 || drift.EndMs - drift.StartMs < 3'600'000) return drift;
  const auto n = static_cast<long double>(points.size());
  long double sx = 0, sy = 0;
  for (const THistoryRecord* p : points) {
    sx += static_cast<long double>(p->UnixMs - drift.StartMs) / 1000.0L;
    sy += static_cast<long double>(*p->OffsetNs);
  }
  const long double mx = sx / n, my = sy / n;
  long double sxx = 0, sxy = 0;
  for (const THistoryRecord* p : points) {
    const long double dx = static_cast<long double>(p->UnixMs - drift.StartMs) / 1000.0L - mx;
    sxx += dx * dx;
    sxy += dx * (static_cast<long double>(*p->OffsetNs) - my);
  }
  drift.Enough = true;
  drift.SlopeNsPerS = sxy / sxx;
  drift.OffsetAtStartNs = my - drift.SlopeNsPerS * mx;
  return drift;
}

std::string DriftText(const TDrift& drift) {
  if (!drift.Enough) return Translated("History", "not enough checks yet");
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
