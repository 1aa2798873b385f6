// orvale history [--config-dir DIR]: the clock's history as the tray
// program recorded it, one line a record, and the drift since the last set.
// The file is read a piece at a time and each line printed as it comes: a
// long history costs its reading, not its size in memory.
#include <iostream>

#include "app/configpaths.h"
#include "cli/cli.h"
#include "cli/cli_options.h"
#include "platform/sysutils.h"
#include "timekeeping/history.h"
#include "timekeeping/secondstext.h"

namespace {

// Whether the text holds what PrintableText would change: a control byte,
// a backslash, or anything beyond ASCII.
bool NeedsEscaping(const std::string& text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7F || c == '\\') return true;
  }
  return false;
}

}  // namespace

void AppendHistoryListLine(std::string& out, const THistoryRecord& r) {
  const std::size_t start = out.size();
  AppendHistoryTime(out, r.UnixMs);
  out += ' ';
  out += HistoryEventName(r.Event);
  out += ' ';
  out += r.Server;
  if (!r.Host.empty() && r.Host != r.Server) {
    out += " (";
    out += r.Host;
    out += ')';
  }
  const TFormatSettings& format = FormatSettings();
  if (r.OffsetNs) {
    out += ": ";
    AppendSecondsText(out, *r.OffsetNs, 3, format);
    out += " s";
  }
  if (r.DelayNs) {
    out += " delay ";
    AppendSecondsText(out, *r.DelayNs, 3, format);
    out += " s";
  }
  if (r.ClockSet) {
    out += ", clock set";
  } else if (r.Outcome != "ok") {
    out += r.OffsetNs ? ", " : ": ";
    out += r.Outcome;
  }
  // The file's fields are anybody's text: a control byte in a server's name
  // must not reach the terminal, as it never does from orvale time.
  if (NeedsEscaping(out, start)) {
    const std::string line = PrintableText(out.substr(start));
    out.resize(start);
    out += line;
  }
}

std::string HistoryListLine(const THistoryRecord& r) {
  std::string line;
  AppendHistoryListLine(line, r);
  return line;
}

int RunHistoryCommand(const std::vector<std::string>& args) {
  std::string config_dir;
  TCliOptions options("history");
  options.Value("--config-dir", "a directory", [&](const std::string& value) -> std::string {
    if (value.empty()) return "--config-dir needs a directory";
    config_dir = value;
    return {};
  });
  if (const auto usage = options.Parse(args)) return *usage;
  const std::string path = FindConfigPaths(config_dir).Directory + kHistoryFileName;
  constexpr std::size_t kPiece = 64u << 10;
  std::string out;
  out.reserve(kPiece + 4096);
  TDriftFit fit;
  const THistoryScan scan = ScanHistory(path, [&](const THistoryRecord& record) {
    AppendHistoryListLine(out, record);
    out += '\n';
    fit.Add(record);
    if (out.size() >= kPiece) {
      std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  });
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (scan.OlderSkipped)
    std::cerr << "orvale: " << PrintableText(path) << " is larger than " << (kHistoryReadLimit >> 20)
              << " MiB: only its newest records are listed, the older ones were skipped\n";
  std::cout << DriftText(fit.Result()) << "\n";
  return kExitOk;
}
