// orvale time HOST [--port N] [--timeout S]: fetches the time as the main
// window's "Get Time" does and prints what its host panel would show. It
// never sets the clock.
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>

#include "app/cli.h"
#include "net/tcpip.h"

namespace {

constexpr const char* kTimeUsage = "usage: orvale time HOST [--port N] [--timeout S]";

int UsageError(const std::string& message) {
  std::cerr << "orvale: " << message << " (" << kTimeUsage << ")\n";
  return kExitUsage;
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
  double seconds = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seconds, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || !(seconds >= 0.001 && seconds <= 86400)) return std::nullopt;
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

}  // namespace

int RunTimeCommand(const std::vector<std::string>& args) {
  std::optional<std::string> host;
  std::uint16_t port = 37;
  std::chrono::milliseconds timeout = kDefaultTimeout;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string name = arg, value;
    bool has_value = false;
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        has_value = true;
      }
    }
    if (name == "--port" || name == "--timeout") {
      if (!has_value) {
        if (i + 1 >= args.size()) return UsageError(name + " needs a value");
        value = args[++i];
      }
      if (name == "--port") {
        const auto parsed = ParsePort(value);
        if (!parsed) return UsageError("--port must be a whole number from 1 to 65535, not '" + value + "'");
        port = *parsed;
      } else {
        const auto parsed = ParseTimeout(value);
        if (!parsed)
          return UsageError("--timeout must be a number of seconds from 0.001 to 86400, not '" + value + "'");
        timeout = *parsed;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else if (host) {
      return UsageError("one host only, not '" + *host + "' and '" + arg + "'");
    } else {
      host = arg;
    }
  }
  if (!host) return UsageError("time needs a host");

  T_Time client;
  client.Hostname = *host;
  client.Port = port;
  client.Timeout = timeout;
  client.TimeMode = tzLocal;
  try {
    client.Fetch();
    // The offset as the host panel computes it: the PC clock read after the
    // fetch has ended, rounded half to even.
    const TDateTime now = Now();
    const std::int64_t offset = Round(static_cast<long double>(client.ServerTime - now) * 86400);
    std::cout << DateTimeToStr(client.ServerTime) << " (" << offset << ")\n";
    return kExitOk;
  } catch (const ESocketError& e) {
    std::cerr << "orvale: " << e.Message() << " (" << e.ErrorCode << ")\n";
  } catch (const std::exception& e) {
    std::cerr << "orvale: " << e.what() << "\n";
  }
  return kExitFailure;
}
