// What `orvale time HOST --set`, run as administrator for the window that
// may not set the clock itself, tells that window: whether it fetched and
// set, by how much, and why not. A few lines of text over the report pipe;
// the window takes nothing it cannot read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TSetReport {
  enum class TOutcome : std::uint8_t {
    Set,         // fetched and set by OffsetNs (nothing for 0)
    NotSet,      // fetched (OffsetNs), the set refused: Reason
    NotFetched,  // the get failed: Reason; the clock untouched
  };
  TOutcome Outcome = TOutcome::NotFetched;
  std::int64_t OffsetNs = 0;
  // Lines separated by CR, as the program's messages have them.
  std::string Reason;
};

// The most a report may hold; a longer reason is cut to fit.
constexpr std::size_t kMaxSetReportBytes = 8192;

std::string FormatSetReport(const TSetReport& report);
// The report of a whole text as FormatSetReport writes it; nothing for
// anything else (a step beyond kMaxStepNs included).
std::optional<TSetReport> ParseSetReport(std::string_view text);
