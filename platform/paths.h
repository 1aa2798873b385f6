// Places in the file system the program needs. Paths are UTF-8 with '/'
// between their parts on both platforms (the Windows API takes '/' too).
#pragma once

#include <string>
#include <vector>

// The directory of the running program file, from /proc/self/exe
// (Windows: GetModuleFileNameW), ending in '/'. Empty if it cannot be found.
std::string ProgramDirectory();

// The user's home: $HOME, else the password database's entry (Windows:
// %USERPROFILE%).
std::string HomeDirectory();

// $XDG_CONFIG_HOME, or $HOME/.config when it is unset, empty or relative
// (the XDG rule); without a trailing '/'. Windows: %APPDATA%.
std::string XdgConfigHome();

// The XDG rule itself on given values: `xdg_config_home` when it is an
// absolute path, else `home` + "/.config"; without a trailing '/'.
std::string ConfigHomeFrom(const std::string& xdg_config_home, const std::string& home);

// Why the program must not write in `directory`, or empty when it may. The
// folder must be this user's own, and nobody else may write in it (a group
// write bit only for the user's private group: a group of the user's name
// with no other members, as distributions with such groups make folders
// 0775); else others could plant links that a save follows, or files under
// our names. Every folder above it must be the user's or root's and obey the
// same rule unless its sticky bit is set (then others cannot move our folder
// away): "/tmp/mine" passes, "/home/other/mine" does not. Links are resolved
// first; parts that do not exist yet are judged by the folders above them.
// Windows: always empty (folders have access lists, which a write weighs).
std::string PlaceFault(const std::string& directory);

// True for a path from the root: "/x" (Windows: "C:/x", "C:\\x", "//server/x").
bool IsAbsolutePath(const std::string& path);

// The current directory, with '/' between parts; empty if it cannot be read.
std::string CurrentDirectory();

// The folders of the system and its installed programs, each ending in '/':
// /usr/, /bin/, /sbin/ (Windows: %ProgramFiles%, %ProgramFiles(x86)%,
// %SystemRoot%). A program there is an installed one.
std::vector<std::string> SystemProgramDirectories();

// True if `path` lies in `directory` (ending in '/'); without regard to case
// on Windows, where names are compared so.
bool IsInDirectory(const std::string& path, const std::string& directory);

#ifdef _WIN32
// True if a file can be made in the directory: a real probe (a hidden file
// made and removed at once), which weighs the folder's permissions, a
// read-only medium and the redirection of protected folders alike.
bool CanCreateFilesIn(const std::string& directory);
#endif

// The user's private runtime directory: $XDG_RUNTIME_DIR when it names a
// private directory (below); else, and on Windows, empty. A folder for
// what need not outlive the session, kept in memory by the systems that
// set it (a tmpfs of the user's own, emptied at the session's end).
std::string PrivateRuntimeDirectory();

#ifndef _WIN32
// Why `path` is not a private directory of this user's, or empty when it
// is: not a link, a directory, this user's own, closed to everyone else
// (mode 0700), as the XDG rule wants the runtime directory.
std::string PrivateDirectoryFault(const std::string& path);
#endif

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
