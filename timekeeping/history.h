// The clock's history: one record for every Get, Set and background check,
// in OffsetHistory.csv in the settings place, a plain CSV a spreadsheet
// opens; and the drift a least-squares line through the offsets since the
// last set gives. Plain C++: the history window and `orvale history` share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kHistoryFileName = "OffsetHistory.csv";
// Records kept; older ones go at the next write.
constexpr std::size_t kHistoryLimit = 10000;
// Bytes kept: the oldest records also go while the file would be larger
// (records of long server names are large; 10 000 of the usual size take
// about 1 MB).
constexpr std::size_t kHistorySizeLimit = 4u << 20;
// Bytes read: of a file larger than this (one this program did not write),
// only its end, its newest records.
constexpr std::size_t kHistoryReadLimit = 64u << 20;
// A line longer than this is no record of ours: it is passed over unread.
constexpr std::size_t kHistoryLineLimit = 1u << 20;
// The first line of the file.
extern const char* const kHistoryHeader;

enum class THistoryEvent : std::uint8_t { Get, Set, Check };

// The event as the file and `orvale history` write it: "get", "set", "check".
const char* HistoryEventName(THistoryEvent event);

struct THistoryRecord {
  std::int64_t UnixMs = 0;  // when, universal time
  THistoryEvent Event = THistoryEvent::Get;
  std::string Server;    // the list's name, or the host
  std::string Host;      // the entry's host part
  std::string Protocol;  // "sntp", "nts", "time", or empty when unknown
  // Server minus PC and the round trip; none when there was no answer.
  std::optional<std::int64_t> OffsetNs;
  std::optional<std::int64_t> DelayNs;
  std::string Outcome = "ok";  // "ok", or what went wrong ("no answer", ...)
  bool ClockSet = false;       // the clock was stepped by OffsetNs
};

// One line of the file, without its line break; fields with a comma or a
// quote are quoted, a line break in a field becomes a space.
std::string HistoryLine(const THistoryRecord& record);
// A line back; nothing for the header, a corrupt or a foreign line.
std::optional<THistoryRecord> ParseHistoryLine(const std::string& line);
// The same into `record`, whose strings it reuses: false (and `record`
// undefined) for a line that is no record.
bool ParseHistoryLine(std::string_view line, THistoryRecord& record);

// The records of a file's text, oldest first, unreadable lines skipped.
std::vector<THistoryRecord> ParseHistory(const std::string& text);

// What a read of the file came to.
struct THistoryScan {
  bool Opened = false;        // the file was there and could be read
  std::size_t Records = 0;    // records read
  bool OlderSkipped = false;  // larger than kHistoryReadLimit: only its newest part was read
};
// Reads the file in pieces, oldest record first, and hands each record to
// `each` (the same object each time: copy what is kept), unreadable lines
// skipped; memory does not grow with the file. A missing or unreadable file
// gives no record.
THistoryScan ScanHistory(const std::string& path, const std::function<void(const THistoryRecord&)>& each);
// Every record of the file, for a short one (tests, a few lines).
std::vector<THistoryRecord> ReadHistory(const std::string& path);
// Adds a record: the file is written anew through the atomic file (so a
// kill leaves the old file or the new, whole records only), with the header
// and the newest records of the old file, at most kHistoryLimit - 1 of them
// and no more than keep it within kHistorySizeLimit; empty lines and
// headers go, other lines it cannot read stay (they count against the
// size, not the records). A file larger than that is read from its end, so
// any file is brought back within the bounds. False with the reason in
// *error when the system refused.
bool AppendHistory(const std::string& path, const THistoryRecord& record, std::string* error = nullptr);

// The tray program's way in: stamps the record with the system's time when
// it has none, appends it, and says on stderr why when that fails (the
// history never stops a get or a set).
void RecordInHistory(const std::string& path, THistoryRecord record);

// The offset's drift: a least-squares line through the sound offsets since
// the last set, if there are at least 3 across at least an hour.
constexpr std::size_t kDriftPoints = 3;
constexpr std::int64_t kDriftSpanMs = 3'600'000;
struct TDrift {
  bool Enough = false;
  std::size_t Points = 0;
  // offset(t) = OffsetAtStartNs + SlopeNsPerS * (t - StartMs) / 1000
  long double SlopeNsPerS = 0;  // ns of offset a second: ppm * 1000
  long double OffsetAtStartNs = 0;
  std::int64_t StartMs = 0, EndMs = 0;
  long double Ppm() const { return SlopeNsPerS / 1000.0L; }
};
// The drift fitted as the records come, in the file's order, with nothing
// of them kept.
class TDriftFit {
public:
  void Add(const THistoryRecord& record);
  TDrift Result() const;

private:
  std::size_t n_ = 0;
  std::int64_t reference_ms_ = 0;  // the first point's time: x counts from it
  std::int64_t start_ms_ = 0, end_ms_ = 0;
  // Running means and sums of squares (Welford's): no sum that large
  // offsets could swamp.
  double mean_x_ = 0, mean_y_ = 0, sxx_ = 0, sxy_ = 0;
};
TDrift HistoryDrift(const std::vector<THistoryRecord>& records);

// "your clock gains 1.3 s a day (15 ppm)", "... loses ...", "no measurable
// drift", or what the checks lack: "not enough checks yet: 2 more are
// needed", "... they span 12 minutes of the hour needed".
std::string DriftText(const TDrift& drift);

// What the history window draws, and no more: the sound offsets of the
// checks and gets, the times of the sets and the drift (16 bytes a point,
// whatever the records held).
struct THistoryChart {
  struct TPoint {
    std::int64_t UnixMs = 0;
    std::int64_t OffsetNs = 0;
  };
  std::vector<TPoint> Points;
  std::vector<std::int64_t> Sets;  // when the clock was stepped
  TDrift Drift;
  THistoryScan Scan;
};
THistoryChart ReadHistoryChart(const std::string& path);

// Where an axis from `low` to `high` gets its marks: the multiples of one
// step of 1, 2 or 5 times a power of ten that give at most `most` of them
// (at least two where the range allows), and the decimals that step needs.
struct TAxisTicks {
  std::vector<long double> Values;
  int Decimals = 0;
};
TAxisTicks AxisTicks(long double low, long double high, int most);
// The same for times (milliseconds since 1970): whole minutes, hours or
// days (1, 2, 5, 10, 15, 30 minutes; 1, 2, 3, 6, 12 hours; 1, 2, 7, 14,
// 30 days...), counted from midnight universal time.
std::vector<std::int64_t> TimeTicks(std::int64_t low_ms, std::int64_t high_ms, int most);

// The instant as "2026-12-25T08:30:00.123Z", and back.
std::string HistoryTimeText(std::int64_t unix_ms);
// Appends it to `out`, for a caller that writes many.
void AppendHistoryTime(std::string& out, std::int64_t unix_ms);
std::optional<std::int64_t> ParseHistoryTime(std::string_view text);
// Seconds as the file writes them ("-1.250000") as nanoseconds: a sign,
// digits, a point and up to nine decimals, any number of whole seconds that
// 64-bit nanoseconds hold; nothing for anything else.
std::optional<std::int64_t> ParseHistorySeconds(std::string_view text);
