/*
 * Turns a set report into a short text and back. FormatSetReport writes a fixed header, then the
 * outcome, offset-ns and reason lines in that order, cutting the reason so that the whole fits
 * kMaxSetReportBytes. ParseSetReport takes the same lines in the same order through TakeLine,
 * which shortens the view as it goes, and gives nothing at the first mismatch.
 */
#include "timekeeping/setreport.h"

#include <algorithm>
#include <charconv>

#include "platform/systemclock.h"

namespace {

constexpr std::string_view kHeader = "orvale set report 1\n";

const char* OutcomeName(TSetReport::TOutcome outcome) {
  switch (outcome) {
    case TSetReport::TOutcome::Set:
      return "set";
    case TSetReport::TOutcome::NotSet:
      return "not-set";
    case TSetReport::TOutcome::NotFetched:
      break;
  }
  return "not-fetched";
}

// The line that starts with `key` and a space, its end taken off `text`.
std::optional<std::string_view> TakeLine(std::string_view& text, std::string_view key) {
  // The space must follow the key at once, so "reasonable x" is no "reason" line, while an empty
  // value after the space is accepted. On a refusal `text` stays as it was.
  if (text.substr(0, key.size()) != key || text.size() <= key.size() || text[key.size()] != ' ') return std::nullopt;
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view value = text.substr(key.size() + 1, end - key.size() - 1);
  text.remove_prefix(end + 1);
  return value;
}

}  // namespace

std::string FormatSetReport(const TSetReport& report) {
  std::string text(kHeader);
  text += "outcome ";
  text += OutcomeName(report.Outcome);
  text += "\noffset-ns " + std::to_string(report.OffsetNs) + "\nreason ";
  // The 1 is the line feed added at the end; the inner min keeps the unsigned subtraction from
  // wrapping.
  const std::size_t room = kMaxSetReportBytes - std::min(kMaxSetReportBytes, text.size() + 1);
  std::size_t cut = std::min(room, report.Reason.size());
  // Not inside a character.
  while (cut > 0 && cut < report.Reason.size() && (static_cast<unsigned char>(report.Reason[cut]) & 0xC0) == 0x80)
    --cut;
  std::string reason = report.Reason.substr(0, cut);
  // One line: a line break of the reason is the messages' CR.
  std::replace(reason.begin(), reason.end(), '\n', '\r');
  return text + reason + "\n";
}

std::optional<TSetReport> ParseSetReport(std::string_view text) {
  if (text.size() > kMaxSetReportBytes || text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  text.remove_prefix(kHeader.size());
  TSetReport report;
  const auto outcome = TakeLine(text, "outcome");
  if (!outcome) return std::nullopt;
  if (*outcome == "set")
    report.Outcome = TSetReport::TOutcome::Set;
  else if (*outcome == "not-set")
    report.Outcome = TSetReport::TOutcome::NotSet;
  else if (*outcome == "not-fetched")
    report.Outcome = TSetReport::TOutcome::NotFetched;
  else
    return std::nullopt;
  const auto offset = TakeLine(text, "offset-ns");
  if (!offset || offset->empty()) return std::nullopt;
  const char* end = offset->data() + offset->size();
  const auto [ptr, ec] = std::from_chars(offset->data(), end, report.OffsetNs);
  // Parsing stops at the first character that is no digit, so ptr != end refuses "12x"; a number
  // too large for 64 bits shows in ec.
  if (ec != std::errc() || ptr != end || report.OffsetNs > kMaxStepNs || report.OffsetNs < -kMaxStepNs)
    return std::nullopt;
  const auto reason = TakeLine(text, "reason");
  // The reason must end the text: a line feed inside it would leave something over and refuse the
  // whole report, hence the CR that FormatSetReport puts in its place.
  if (!reason || !text.empty()) return std::nullopt;
  report.Reason = std::string(*reason);
  return report;
}
