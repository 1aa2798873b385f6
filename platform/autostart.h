// Starting with the desktop session.
//
// POSIX: the per-user XDG autostart entry
// $XDG_CONFIG_HOME/autostart/orvale.desktop (default ~/.config/autostart).
// Switching on writes the entry with Exec naming the program; switching off
// keeps the entry, with Hidden=true. The entry is written atomically.
//
// Windows: the value "Orvale" of the per-user key
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run (created
// if missing), the quoted program path and its arguments. Switching off
// keeps the value, emptied, as switching off keeps the XDG entry: the
// system starts nothing for an empty value.
#pragma once

#include <string>
#include <vector>

#include "platform/sysutils.h"

// "Failed to create key <autostart directory or registry key>" when the
// place cannot be made; "Failed to set data for '<entry path or value
// name>'" when the entry cannot be written.
class EAutostartError : public Exception {
public:
  using Exception::Exception;
};

// $XDG_CONFIG_HOME/autostart/orvale.desktop, XDG_CONFIG_HOME defaulting to
// $HOME/.config (an unset, empty or relative value counts as unset).
// Windows: the Run key's path under HKEY_CURRENT_USER.
std::string AutostartEntryPath();

// The program the entry starts: ProgramDirectory() + "orvale" (Windows:
// "orvale.exe"), whatever the running file is called.
std::string AutostartProgramPath();

// What the entry starts: `program`, with --config-dir `config_dir` when the
// settings place was chosen on the command line (not empty).
std::vector<std::string> AutostartCommand(const std::string& program, const std::string& config_dir);

// Writes the entry. `command` is the program and its arguments. POSIX: each
// is quoted for Exec by QuoteExecArgument; a program path with '%' is
// started through /bin/sh as an argument of a fixed line, since GLib cannot
// start it directly. Windows: `entry_path` is a key under
// HKEY_CURRENT_USER, the value is AutostartRunValue. Throws EAutostartError.
void SetRunAtStartup(bool on, const std::vector<std::string>& command, const std::string& entry_path);
inline void SetRunAtStartup(bool on) { SetRunAtStartup(on, {AutostartProgramPath()}, AutostartEntryPath()); }

#ifdef _WIN32
// One argument as the system's command-line parser splits it back: always
// in double quotes, a '"' as \", and backslashes doubled where they precede
// a quote (a folder's trailing '\' too); '/' becomes '\'.
std::string QuoteCommandLineArgument(const std::string& argument);

// The Run value: the quoted arguments separated by spaces, or "" when off.
std::string AutostartRunValue(bool on, const std::vector<std::string>& command);

// The Run value under HKEY_CURRENT_USER\<key>; false when there is none.
bool ReadRunValue(const std::string& key, std::string& value);
#else
// One argument as the Desktop Entry Exec key wants it, always in double
// quotes: inside them '"', '`', '$' and '\' get a backslash, '%' becomes
// "%%"; then the string-value escapes apply ('\' as "\\", line breaks and
// tabs as \n \r \t). So "/opt/My Apps/orvale" stays one argument.
std::string QuoteExecArgument(const std::string& argument);

// The text of the entry as SetRunAtStartup writes it.
std::string AutostartEntryText(bool on, const std::vector<std::string>& command);
#endif
