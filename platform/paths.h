// Places in the file system the program needs.
#pragma once

#include <string>

// The directory of the running program file, from /proc/self/exe, ending in
// '/'. Empty if it cannot be found.
std::string ProgramDirectory();

// The user's home: $HOME, else the password database's entry.
std::string HomeDirectory();

// $XDG_CONFIG_HOME, or $HOME/.config when it is unset, empty or relative
// (the XDG rule); without a trailing '/'.
std::string XdgConfigHome();

// mkdir -p: what it makes gets mode 0700 (less the umask); what is there
// keeps its mode. True if the directory exists afterwards.
bool MakeDirectories(const std::string& dir);
