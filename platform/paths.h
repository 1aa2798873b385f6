// Places in the file system the program needs. Paths are UTF-8 with '/'
// between their parts on both platforms (the Windows API takes '/' too).
#pragma once

#include <string>

// The directory of the running program file, from /proc/self/exe
// (Windows: GetModuleFileNameW), ending in '/'. Empty if it cannot be found.
std::string ProgramDirectory();

// The user's home: $HOME, else the password database's entry (Windows:
// %USERPROFILE%).
std::string HomeDirectory();

// $XDG_CONFIG_HOME, or $HOME/.config when it is unset, empty or relative
// (the XDG rule); without a trailing '/'. Windows: %APPDATA%.
std::string XdgConfigHome();

// True if the path names a regular file (links followed).
bool IsRegularFile(const std::string& path);

// mkdir -p: what it makes gets mode 0700 (less the umask; Windows: the
// parent's permissions); what is there keeps its mode. True if the directory exists afterwards.
bool MakeDirectories(const std::string& dir);

// The path with every link, "." and ".." resolved, as realpath(3) gives it,
// also when its last parts do not exist yet: the longest existing start is
// resolved and the rest added as written (without "." and empty parts, and a
// ".." there takes back the part before it). Relative paths start at the
// current directory. No trailing '/', except for "/" itself.
std::string CanonicalPath(const std::string& path);
