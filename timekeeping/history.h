// The clock's history: one record for every Get, Set and background check,
// in OffsetHistory.csv in the settings place, a plain CSV a spreadsheet
// opens; and the drift a least-squares line through the offsets since the
// last set gives. Plain C++: the history window and `orvale history` share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr const char* kHistoryFileName = "OffsetHistory.csv";
// Records kept; older ones go at the next write.
constexpr std::size_t kHistoryLimit = 10000;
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

// The records of a file's text, oldest first, unreadable lines skipped.
std::vector<THistoryRecord> ParseHistory(const std::string& text);

// The records of the file; none when it is missing or unreadable.
std::vector<THistoryRecord> ReadHistory(const std::string& path);
// Adds a record: the file is written anew through the atomic file (so a
// kill leaves the old file or the new, whole records only), with the header
// and at most the last kHistoryLimit lines. False with the reason in
// *error when the system refused.
bool AppendHistory(const std::string& path, const THistoryRecord& record, std::string* error = nullptr);

// The tray program's way in: stamps the record with the system's time when
// it has none, appends it, and says on stderr why when that fails (the
// history never stops a get or a set).
void RecordInHistory(const std::string& path, THistoryRecord record);

// The offset's drift: a least-squares line through the sound offsets since
// the last set, if there are at least 3 across at least an hour.
struct TDrift {
  bool Enough = false;
  std::size_t Points = 0;
  // offset(t) = OffsetAtStartNs + SlopeNsPerS * (t - StartMs) / 1000
  long double SlopeNsPerS = 0;  // ns of offset a second: ppm * 1000
  long double OffsetAtStartNs = 0;
  std::int64_t StartMs = 0, EndMs = 0;
  long double Ppm() const { return SlopeNsPerS / 1000.0L; }
};
TDrift HistoryDrift(const std::vector<THistoryRecord>& records);

// "your clock gains 1.3 s a day (15 ppm)", "... loses ...", or "not enough
// checks yet".
std::string DriftText(const TDrift& drift);

// The instant as "2026-12-25T08:30:00.123Z", and back.
std::string HistoryTimeText(std::int64_t unix_ms);
std::optional<std::int64_t> ParseHistoryTime(const std::string& text);
