// orvale history [--config-dir DIR]: the clock's history as the tray
// program recorded it, one line a record, and the drift since the last set.
#include <iostream>

#include "app/configpaths.h"
#include "cli/cli.h"
#include "cli/cli_options.h"
#include "timekeeping/history.h"
#include "timekeeping/secondstext.h"

std::string HistoryListLine(const THistoryRecord& r) {
  std::string line = HistoryTimeText(r.UnixMs) + " " + HistoryEventName(r.Event) + " " + r.Server;
  if (!r.Host.empty() && r.Host != r.Server) line += " (" + r.Host + ")";
  if (r.OffsetNs) line += ": " + SecondsText(*r.OffsetNs, 3) + " s";
  if (r.DelayNs) line += " delay " + SecondsText(*r.DelayNs, 3) + " s";
  if (r.ClockSet) return line + ", clock set";
  return r.Outcome == "ok" ? line : line + (r.OffsetNs ? ", " : ": ") + r.Outcome;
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
  const std::vector<THistoryRecord> records = ReadHistory(FindConfigPaths(config_dir).Directory + kHistoryFileName);
  for (const THistoryRecord& record : records) std::cout << HistoryListLine(record) << "\n";
  std::cout << DriftText(HistoryDrift(records)) << "\n";
  return kExitOk;
}
