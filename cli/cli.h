// The command line: subcommands that run without a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/traymodule.h"
#include "platform/sysutils.h"

// Runs the subcommand or the informational option that argv names and
// returns its exit status; returns nothing when argv asks for the tray
// program, whose options are then in `options`.
std::optional<int> RunCommandLine(int argc, char** argv, TProgramOptions& options);

// "YYYY-MM-DDTHH:MM:SSZ" as a universal TDateTime.
bool ParseUtcInstant(const std::string& text, TDateTime& result);

// Universal time now.
TDateTime UtcNow();

// The subcommands; args are what follows the subcommand's name.
int RunTimeCommand(const std::vector<std::string>& args);
// The same against a given PC clock and build date (tests).
class TSystemClock;
int RunTimeCommand(const std::vector<std::string>& args, TSystemClock& clock, TDateTime build_date);
int RunMoonCommand(const std::vector<std::string>& args);
int RunHistoryCommand(const std::vector<std::string>& args);
// One record of the history as `orvale history` prints it.
struct THistoryRecord;
std::string HistoryListLine(const THistoryRecord& record);
// The same appended to `out`, for a caller that prints many.
void AppendHistoryListLine(std::string& out, const THistoryRecord& record);
int RunMoreCommand(const std::vector<std::string>& args);
int RunCalendarCommand(const std::vector<std::string>& args);
