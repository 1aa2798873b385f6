// Where the program's two files live.
//
// The program directory when it is the user's own, writable by the user
// and by nobody else (a build tree, a portable copy); otherwise, as for an
// installed program or one run from a shared folder such as /tmp,
// $XDG_CONFIG_HOME/Orvale/ (default ~/.config/Orvale/), created with mode
// 0700 when missing. The command line's --config-dir DIR overrides both.
// "Writable" is judged by the permission bits and by access(2) (so a
// read-only mount counts), and a directory under /usr, /bin or /sbin always
// counts as installed: root, who may write anywhere, must not scatter
// settings into system directories.
//
// Whichever place is chosen, nothing is saved there unless it passes the
// ownership rule of PlaceFault (platform/paths.h): a --config-dir or
// $XDG_CONFIG_HOME/Orvale of another user's, or in a folder others may
// write, is read but never written, and not created.
//
// On Windows: the program's folder when a file can be made there (a real
// write probe) and it is not under Program Files or the system's folder,
// otherwise %APPDATA%\Orvale\.
#pragma once

#include <string>

#include "platform/paths.h"  // ProgramDirectory

struct TConfigPaths {
  std::string Directory;       // ends in '/'
  std::string SettingsFile;    // Directory + "OV_INI.ini"
  std::string ServerListFile;  // Directory + "ServersList.INI"
  // Why nothing may be saved in Directory (PlaceFault), empty when it may.
  std::string Refused;
};

// What the program says when the place is refused, on stderr at the start.
std::string RefusedPlaceMessage(const TConfigPaths& paths);

// The choice above for this process (environment: XDG_CONFIG_HOME, HOME).
// `config_dir_option` is the --config-dir value, empty when not given; a
// relative one is taken from the current directory. The chosen directory is
// created (0700, parents too) if missing; if that fails the paths are still
// returned, and reads then give defaults and writes report the failure.
// A refused place is not created.
TConfigPaths ConfigPaths(const std::string& config_dir_option);

// The same choice without creating anything: for the command line, which
// only reads what the program saved (the tray program's default place), and
// for telling which place a start is for before it touches a file.
TConfigPaths FindConfigPaths(const std::string& config_dir_option = "");

// The same with every input given, for tests.
TConfigPaths ChooseConfigPaths(const std::string& program_directory, const std::string& config_dir_option,
                               const std::string& xdg_config_home, const std::string& home);

// True if the program's files may be kept in `directory` (see above).
bool IsWritableProgramDirectory(const std::string& directory);
