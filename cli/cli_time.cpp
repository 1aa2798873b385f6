// orvale time HOST [--port N] [--timeout S]: runs the main window's "Get
// Time" (the same workflow, with a console for its view) and prints what its
// host panel would show; for an SNTP server also the round-trip delay and
// the server's stratum. With several hosts, or --all for the server list,
// it compares them: one line each and the verdict. It never sets the clock,
// but on Windows with --set, where it sets it by the offset of this very
// get (what "Set Time as administrator" runs, elevated).
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

#include "app/configpaths.h"
#include "cli/cli.h"
#include "cli/cli_options.h"
#include "net/tcpip.h"
#include "timekeeping/builddate.h"
#include "timekeeping/clockchoice.h"
#include "timekeeping/compare.h"
#include "timekeeping/getset.h"
#include "timekeeping/ntscookies.h"
#include "timekeeping/serverlist.h"
#include "timekeeping/setreport.h"
#include "timekeeping/timesource.h"
#ifdef _WIN32
#include "platform/reportpipe.h"
#include "platform/texts.h"
#endif

namespace {

#ifdef _WIN32
constexpr const char* kTimeUsage =
    "usage: orvale time HOST|ntp://HOST[:PORT]|nts://HOST[:PORT] [HOST...|--all [--config-dir DIR]] [--port N] "
    "[--timeout S] [--ca-file FILE] [--precise] [--set]";
#else
constexpr const char* kTimeUsage =
    "usage: orvale time HOST|ntp://HOST[:PORT]|nts://HOST[:PORT] [HOST...|--all [--config-dir DIR]] [--port N] "
    "[--timeout S] [--ca-file FILE] [--precise]";
#endif

// What the host panel would show, with the SNTP delay and stratum after
// it; `precise`: the SNTP offset and delay to the microsecond.
std::string ReadingLine(const std::string& label, const TTimeReading& reading, bool precise) {
  if (!reading.Measured) return label;
  const int decimals = precise ? 6 : 3;
  std::string line = label;
  if (const auto bracket = line.rfind(" ("); precise && bracket != std::string::npos)
    line = line.substr(0, bracket) + " (" + SecondsText(reading.OffsetNs, decimals) + ")";
  line += " delay " + SecondsText(reading.DelayNs, decimals) + " stratum " + std::to_string(reading.Stratum);
  return reading.Authenticated ? line + " authenticated" : line;
}

std::string ComparisonLine(const TServerAnswer& answer, bool disagrees, bool precise, const std::string& same_as) {
  std::string line = answer.Server.Name == answer.Server.Host ? answer.Server.Host
                                                              : answer.Server.Name + " (" + answer.Server.Host + ")";
  line += ": ";
  // A copy of an earlier entry's server: its answer is that server's.
  if (!same_as.empty()) {
    if (!answer.Label.empty()) line += ReadingLine(answer.Label, answer.Reading, precise) + " ";
    return line + "same server as " + same_as;
  }
  if (answer.State != TAnswerState::Answered) {
    if (!answer.Label.empty()) line += ReadingLine(answer.Label, answer.Reading, precise) + " ";
    return line + answer.Outcome;
  }
  line += ReadingLine(answer.Label, answer.Reading, precise);
  if (disagrees) line += " disagrees";
  return line;
}

int RunOneHost(const std::string& host, const TServerComparison::TOptions& options, bool precise, TSystemClock& clock) {
  TTimeClientSource source(options.Port, options.Timeout);
  TSilentGetSetView view;
  TGetSet workflow(source, clock, view);
  workflow.SetBuildDate(options.BuildDate);
  if (!workflow.GetFromHost(host)) {
    // The reason names the host as typed: a control byte in it must not
    // reach the terminal.
    std::cerr << "orvale: " << PrintableText(workflow.FailureReason()) << "\n";
    return kExitFailure;
  }
  std::cout << ReadingLine(workflow.LabelText(), workflow.Reading(), precise) << "\n";
  return kExitOk;
}

#ifdef _WIN32
// The reason of a report on one line, for the console.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  return PrintableText(text);
}

// --set: the get, and at once the set by the offset it found, never one
// from before. With a report pipe, the window that ran this as
// administrator learns the outcome as well.
int RunSet(const std::string& host, const TServerComparison::TOptions& options, bool precise, TSystemClock& clock,
           const std::string& report_pipe) {
  TTimeClientSource source(options.Port, options.Timeout);
  TSilentGetSetView view;
  TGetSet workflow(source, clock, view);
  workflow.SetBuildDate(options.BuildDate);
  TSetReport report;
  if (!workflow.GetFromHost(host)) {
    report.Reason = workflow.FailureReason();
  } else {
    std::cout << ReadingLine(workflow.LabelText(), workflow.Reading(), precise) << "\n";
    report.OffsetNs = workflow.TimeOffsetMs() * 1'000'000;
    view.Warning.clear();
    workflow.Set();
    report.Outcome = view.Warning.empty() ? TSetReport::TOutcome::Set : TSetReport::TOutcome::NotSet;
    // The system's reason, after the warning's first line.
    const std::string not_set = Translated("GetSet", kClockNotSetMessage) + "\r";
    report.Reason = view.Warning.rfind(not_set, 0) == 0 ? view.Warning.substr(not_set.size()) : view.Warning;
  }
  if (report.Outcome != TSetReport::TOutcome::Set) std::cerr << "orvale: " << OneLine(report.Reason) << "\n";
  if (!report_pipe.empty() && !SendReport(report_pipe, FormatSetReport(report)))
    std::cerr << "orvale: the window that asked for the set is gone\n";
  return report.Outcome == TSetReport::TOutcome::Set ? kExitOk : kExitFailure;
}
#endif

int RunComparison(std::vector<TCompareEntry> entries, TServerComparison::TOptions options, bool precise,
                  TSystemClock& clock) {
  TServerComparison comparison(std::move(entries), clock, std::move(options));
  comparison.Start();
  comparison.Wait();
  const std::vector<TServerAnswer> answers = comparison.Answers();
  const TSelection selection = SelectAnswers(answers);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const std::string same_as = answers[i].SameAs ? answers[*answers[i].SameAs].Server.Name : std::string();
    std::cout << PrintableText(ComparisonLine(answers[i], selection.Majority && !selection.Agrees[i], precise, same_as))
              << "\n";
  }
  std::cout << VerdictText(selection, precise ? 6 : 3) << "\n";
  return selection.Majority ? kExitOk : kExitFailure;
}

std::optional<std::uint16_t> ParsePort(const std::string& text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Seconds, fractions allowed, from 1 ms to a day.
std::optional<std::chrono::milliseconds> ParseTimeout(const std::string& text) {
  const std::optional<double> seconds = OptionNumber(text, 0.001, 86400);
  if (!seconds) return std::nullopt;
  return std::chrono::milliseconds(std::llround(*seconds * 1000));
}

}  // namespace

int RunTimeCommand(const std::vector<std::string>& args) {
  // The PC clock as the command reads it; it is never set.
  TReadOnlyClock clock("orvale time never sets the clock");
  return RunTimeCommand(args, clock, ProgramBuildDate());
}

int RunTimeCommand(const std::vector<std::string>& args, TSystemClock& clock, TDateTime build_date) {
  std::vector<std::string> hosts;
  std::optional<std::uint16_t> port;
  std::chrono::milliseconds timeout = kDefaultTimeout;
  bool all = false, precise = false, set = false;
  std::optional<std::string> config_dir;
  std::string ca_file, report_pipe;
  TCliOptions options("time", kTimeUsage);
  options
      .Value("--port", "a port number",
             [&](const std::string& value) -> std::string {
               const auto parsed = ParsePort(value);
               if (!parsed) return "--port must be a whole number from 1 to 65535, not '" + value + "'";
               port = *parsed;
               return {};
             })
      .Value("--timeout", "a number of seconds",
             [&](const std::string& value) -> std::string {
               const auto parsed = ParseTimeout(value);
               if (!parsed) return "--timeout must be a number of seconds from 0.001 to 86400, not '" + value + "'";
               timeout = *parsed;
               return {};
             })
      .Value("--config-dir", "a directory",
             [&](const std::string& value) -> std::string {
               if (value.empty()) return "--config-dir needs a directory";
               config_dir = value;
               return {};
             })
      .Value("--ca-file", "a file",
             [&](const std::string& value) -> std::string {
               if (value.empty()) return "--ca-file needs a file of certificates";
               ca_file = value;
               return {};
             })
      .Flag("--all", [&] { all = true; })
      .Flag("--precise", [&] { precise = true; })
#ifdef _WIN32
      .Flag("--set", [&] { set = true; })
      // Set Time as administrator's own: where the outcome goes back to.
      .Value("--report-pipe", "a pipe's token",
             [&](const std::string& value) -> std::string {
               if (!IsReportToken(value)) return "--report-pipe needs the token of a report pipe";
               report_pipe = value;
               return {};
             })
#endif
      .Operands([&](const std::string& word) -> std::string {
        hosts.push_back(word);
        return {};
      });
  if (const auto usage = options.Parse(args)) return *usage;
  if (all && !hosts.empty()) return options.Fail("--all asks the server list: no hosts with it");
  const bool nts = std::any_of(hosts.begin(), hosts.end(), [](const std::string& host) {
    try {
      return ParseTimeServerHost(host).Protocol == TTimeProtocol::Nts;
    } catch (const ETimeServerError&) {
      return false;
    }
  });
  // The place of the server list, and of the cookies nts:// servers gave.
  if (config_dir && !all && !nts) return options.Fail("--config-dir goes with --all or an nts:// host");
  if (!all && hosts.empty()) return options.Fail("a host is needed");

  for (const std::string& host : hosts) {
    try {
      if (port && ParseTimeServerHost(host).PortGiven)
        return options.Fail("the port is given twice, in " + host + " and by --port");
    } catch (const ETimeServerError&) {
      // The workflow reports it like any other failed get.
    }
  }
  if (set && (all || hosts.size() != 1)) return options.Fail("--set sets the clock from one host");
  if (!report_pipe.empty() && !set) return options.Fail("--report-pipe goes with --set");
  TServerComparison::TOptions compare;
  compare.Port = port;
  compare.Timeout = timeout;
  compare.BuildDate = build_date;
  RunNts().SetCaFile(ca_file);
  const TConfigPaths paths = FindConfigPaths(config_dir.value_or(""));
  // Only a run that may ask nts:// servers touches their cookies.
  std::optional<TKeptNtsCookies> kept;
  if (nts || all) kept.emplace(paths.Directory, paths.Refused.empty(), RunNts().Jar());
#ifdef _WIN32
  if (set) {
    std::string refusal;
    if (!ClockChoiceKnown(&refusal)) {
      std::cerr << refusal << "\n";
      if (!report_pipe.empty())
        SendReport(report_pipe, FormatSetReport({TSetReport::TOutcome::NotFetched, 0, refusal}));
      return kExitUsage;
    }
    // The system's clock, unless ORVALE_CLOCK says otherwise.
    const std::unique_ptr<TSystemClock> set_clock = ChosenClock(std::make_unique<TWindowsClock>());
    return RunSet(hosts.front(), compare, precise, *set_clock, report_pipe);
  }
#endif
  if (!all && hosts.size() == 1) return RunOneHost(hosts.front(), compare, precise, clock);

  std::vector<TCompareEntry> entries;
  if (all) {
    entries = CompareEntriesFromList(LoadServerList(paths.ServerListFile));
    if (entries.empty()) {
      std::cerr << "orvale: the server list is empty\n";
      return kExitFailure;
    }
  } else {
    for (const std::string& host : hosts) entries.push_back({host, host});
  }
  return RunComparison(std::move(entries), compare, precise, clock);
}
