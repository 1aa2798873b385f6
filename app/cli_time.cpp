// orvale time HOST [--port N] [--timeout S]: runs the main window's "Get
// Time" (the same workflow, with a console for its view) and prints what its
// host panel would show; for an SNTP server also the round-trip delay and
// the server's stratum. It never sets the clock.
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>

#include "app/builddate.h"
#include "app/cli.h"
#include "app/cli_options.h"
#include "app/getset.h"
#include "app/timesource.h"
#include "net/tcpip.h"

namespace {

constexpr const char* kTimeUsage = "usage: orvale time HOST|ntp://HOST[:PORT] [--port N] [--timeout S]";

// The PC clock as the command reads it; it is never set.
class TReadingClock final : public TSystemClock {
public:
  TDateTime Now() override { return ::Now(); }
  void SetLocalDateTime(int, int, int, int, int, int, int) override {
    throw ESystemClockError("orvale time never sets the clock");
  }
};

// The workflow's view on a console: the command prints the outcome itself,
// with the precise reason instead of the window's fixed message.
class TConsoleView final : public TGetSetView {
public:
  void ShowInformation(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void Beep() override {}
  void OffsetDisplayChanged() override {}
};

std::optional<std::uint16_t> ParsePort(const std::string& text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Seconds, fractions allowed, from 1 ms to a day.
std::optional<std::chrono::milliseconds> ParseTimeout(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seconds, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || !(seconds >= 0.001 && seconds <= 86400)) return std::nullopt;
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

}  // namespace

int RunTimeCommand(const std::vector<std::string>& args) {
  TReadingClock clock;
  return RunTimeCommand(args, clock, ProgramBuildDate());
}

int RunTimeCommand(const std::vector<std::string>& args, TSystemClock& clock, TDateTime build_date) {
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  std::chrono::milliseconds timeout = kDefaultTimeout;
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
      .Operands([&](const std::string& word) -> std::string {
        if (host) return "one host only, not '" + *host + "' and '" + word + "'";
        host = word;
        return {};
      });
  if (const auto usage = options.Parse(args)) return *usage;
  if (!host) return options.Fail("a host is needed");

  try {
    if (port && ParseTimeServerHost(*host).PortGiven)
      return options.Fail("the port is given twice, in " + *host + " and by --port");
  } catch (const ETimeServerError&) {
    // The workflow reports it like any other failed get.
  }

  TTimeClientSource source(port, timeout);
  TConsoleView view;
  TGetSet workflow(source, clock, view);
  workflow.SetBuildDate(build_date);
  if (!workflow.GetFromHost(*host)) {
    std::cerr << "orvale: " << workflow.FailureReason() << "\n";
    return kExitFailure;
  }
  std::cout << workflow.LabelText();
  const TTimeReading& reading = workflow.Reading();
  if (reading.Measured)
    std::cout << " delay " << MillisecondsAsSeconds(NearestMillisecond(reading.DelayNs)) << " stratum "
              << reading.Stratum;
  std::cout << "\n";
  return kExitOk;
}
