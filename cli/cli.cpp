/*
 * Decides from the first argument whether the process runs one console command and ends or goes on
 * to the tray program. A command word hands the arguments after it to that command's function,
 * whose result becomes the exit code. Anything else is parsed as options of the tray program,
 * which leaves the directory in the caller's options and returns no exit code when the parse
 * succeeds. Beside this stand two helpers for universal time, one reading a typed instant and one
 * reading the system clock.
 */
#include "cli/cli.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/cli_options.h"

namespace {

// Printed as it stands by --help, so a change to a command's options, defaults or exit codes has
// to be made here by hand as well.
constexpr const char* kUsage =
    "Usage:\n"
    "  orvale                          start the tray program\n"
    "  orvale --config-dir DIR         the same, keeping its settings and server list in DIR\n"
    "  orvale time HOST [--port N] [--timeout S]\n"
    "                                  fetch the time from a time server (RFC 868, TCP port 37)\n"
    "                                  and print it with the PC clock's offset in seconds;\n"
    "                                  never sets the clock\n"
    "  orvale time ntp://HOST[:PORT] [--timeout S]\n"
    "                                  the same from an SNTP server (UDP port 123): the offset\n"
    "                                  in seconds with three decimals, then the round-trip\n"
    "                                  delay and the server's stratum; HOST may be [IPv6]\n"
    "  orvale time nts://HOST[:PORT] [--ca-file FILE] [--timeout S]\n"
    "                                  the same, authenticated with Network Time Security: a\n"
    "                                  TLS key exchange on TCP port 4460 (the server's\n"
    "                                  certificate checked against the system's trusted ones,\n"
    "                                  or only those in FILE for a private server), then\n"
    "                                  NTP with cookies; the line ends in \"authenticated\"\n"
    "  orvale time HOST HOST... | --all [--config-dir DIR] [--timeout S] [--precise]\n"
    "                                  ask every server at once and say which agree: one line\n"
    "                                  a server, then \"N of M servers agree: your clock is X s\n"
    "                                  slow\" (or fast); exit 0 when a majority agrees, 1 when\n"
    "                                  not; --all asks the saved server list; --precise gives\n"
    "                                  SNTP offsets and delays to the microsecond\n"
    "  orvale moon [--at YYYY-MM-DDTHH:MM:SSZ]\n"
    "                                  print the Moon information lines for that universal\n"
    "                                  instant, or for now\n"
    "  orvale more [--at YYYY-MM-DDTHH:MM:SSZ] [--lat N] [--lon N]\n"
    "                                  print the More Data lines: seasons of the year, sun and\n"
    "                                  moon rise, transit and set, perigee, apogee, eclipses;\n"
    "                                  --lat is whole degrees NORTH (-90..90), --lon whole\n"
    "                                  degrees WEST of Greenwich (-180..180, east is negative);\n"
    "                                  without them the place saved in the settings is used\n"
    "  orvale calendar [--month YYYY-MM] [--day YYYY-MM-DD] [--lat N] [--lon N]\n"
    "                                  print the lunar calendar's month (phase at local noon,\n"
    "                                  moon rise and set, the principal phases) and one day's\n"
    "                                  sun, twilight and moon times, in local time; --lat is\n"
    "                                  degrees NORTH, --lon degrees WEST (east is negative),\n"
    "                                  decimals allowed; without them the place saved in the\n"
    "                                  settings, else the time zone's principal city\n"
    "  orvale history [--config-dir DIR]\n"
    "                                  print the clock's history (every Get, Set and check of\n"
    "                                  the tray program, from OffsetHistory.csv) and the drift\n"
    "                                  since the last set: \"your clock gains 1.3 s a day\"\n"
    "  orvale --help | --version\n"
    "Options take their value as --name VALUE or as --name=VALUE.\n";

}  // namespace

// Accepts one fixed shape, such as 2024-01-15T12:00:00Z, and returns false for any other text. The
// result is assigned after both encodings have succeeded, so on failure the caller's value stays
// as it was.
bool ParseUtcInstant(const std::string& text, TDateTime& result) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // The length is tested first, which keeps every fixed index below inside the string.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text[19] != 'Z')
    return false;
  // sscanf's %2d also takes a sign or leading blanks, so a month written "+1" would be read as 1.
  // Requiring a digit at each of the fourteen places rules that out.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (text[i] < '0' || text[i] > '9') return false;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  // The digits may still name no real date: 2024-02-30T12:00:00Z passes the tests above, and it is
  // the exception from the encoding that turns it down.
  try {
    result = EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

TDateTime UtcNow() {
  // Whole milliseconds since the Unix epoch; no time zone offset is applied.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return UnixMsToDateTime(ms);
}

// An empty result means that the caller should start the tray program; a number is the exit code
// to end with. Command words count in first place only, since later arguments are never compared
// with them.
std::optional<int> RunCommandLine(int argc, char** argv, TProgramOptions& options) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return std::nullopt;
  const std::string& first = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (first == "--help" || first == "-h") {
    std::cout << kUsage;
    return kExitOk;
  }
  if (first == "--version") {
    std::cout << "Orvale " << ORVALE_VERSION << "\n";
    return kExitOk;
  }
  if (first == "time") return RunTimeCommand(rest);
  if (first == "moon") return RunMoonCommand(rest);
  if (first == "history") return RunHistoryCommand(rest);
  if (first == "more") return RunMoreCommand(rest);
  if (first == "calendar") return RunCalendarCommand(rest);
  // The tray program's own options, and the toolkit's display options,
  // which the application takes from argv itself.
  TCliOptions tray("");
  // The returned string is the error message, and an empty one accepts the value. Without the test
  // for emptiness, "--config-dir=" would pass as a directory with no name.
  tray.Value("--config-dir", "a directory", [&](const std::string& value) -> std::string {
    if (value.empty()) return "--config-dir needs a directory";
    options.ConfigDir = value;
    return {};
  });
  // Named here so that the parser knows them and that each takes a value; the value itself is
  // dropped, because the toolkit reads it from argv.
  for (const char* toolkit : {"-platform", "-platformtheme", "-platformpluginpath"})
    tray.Value(toolkit, "a value", [](const std::string&) { return std::string(); });
  // The whole list is parsed, first argument included, since here that is an option and not a
  // command word.
  if (const auto usage = tray.Parse(args)) return *usage;
  return std::nullopt;
}
