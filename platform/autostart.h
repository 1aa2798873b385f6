// Starting with the desktop session: the per-user XDG autostart entry
// $XDG_CONFIG_HOME/autostart/orvale.desktop (default ~/.config/autostart).
// Switching on writes the entry with Exec naming the program; switching off
// keeps the entry, with Hidden=true. The entry is written atomically.
#pragma once

#include <string>
#include <vector>

#include "platform/sysutils.h"

// "Failed to create key <autostart directory>" when the directory cannot be
// made; "Failed to set data for '<entry path>'" when the entry cannot be
// written.
class EAutostartError : public Exception {
public:
  using Exception::Exception;
};

// $XDG_CONFIG_HOME/autostart/orvale.desktop, XDG_CONFIG_HOME defaulting to
// $HOME/.config (an unset, empty or relative value counts as unset).
std::string AutostartEntryPath();

// The program the entry starts: ProgramDirectory() + "orvale", whatever the
// running file is called.
std::string AutostartProgramPath();

// What the entry starts: `program`, with --config-dir `config_dir` when the
// settings place was chosen on the command line (not empty).
std::vector<std::string> AutostartCommand(const std::string& program, const std::string& config_dir);

// Writes the entry. `command` is the program and its arguments; each is
// quoted for Exec by QuoteExecArgument. A program path with '%' is started
// through /bin/sh as an argument of a fixed line, since GLib cannot start
// it directly. Throws EAutostartError.
void SetRunAtStartup(bool on, const std::vector<std::string>& command, const std::string& entry_path);
inline void SetRunAtStartup(bool on) { SetRunAtStartup(on, {AutostartProgramPath()}, AutostartEntryPath()); }

// One argument as the Desktop Entry Exec key wants it, always in double
// quotes: inside them '"', '`', '$' and '\' get a backslash, '%' becomes
// "%%"; then the string-value escapes apply ('\' as "\\", line breaks and
// tabs as \n \r \t). So "/opt/My Apps/orvale" stays one argument.
std::string QuoteExecArgument(const std::string& argument);

// The text of the entry as SetRunAtStartup writes it.
std::string AutostartEntryText(bool on, const std::vector<std::string>& command);
